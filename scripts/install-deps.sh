#!/usr/bin/env bash
# Installs every Debian package needed to build, run and test the program.
# Idempotent: a fast no-op when everything is present; `apt-get update` only
# runs when something is missing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config clang
  # the Debian package: dependencies from the linked libraries (dpkg-shlibdeps), ELF detection
  dpkg-dev file
  googletest libgtest-dev libbenchmark-dev
  # Qt 6
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-image-formats-plugins
  qt6-translations-l10n qt6-svg-dev qt6-multimedia-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # picture, metadata, regex, metafile and scanner libraries
  libjpeg62-turbo-dev libexiv2-dev libpcre2-dev libgif-dev
  libwmf-dev libemf2svg-dev libsane-dev zlib1g-dev
  # SANE's "test" backend (a virtual scanner) for the scanning tests
  libsane1
  # fonts the WMF renderer draws text with
  gsfonts
  # desktop integration; man checks the companion's manual page
  dbus xdg-utils desktop-file-utils man-db
  # real-window checks
  xvfb xauth xdotool
  # test oracles and fonts ("Arial" resolves to Liberation Sans)
  imagemagick poppler-utils libimage-exiftool-perl exiv2 libvips-tools libjpeg-turbo-progs
  fonts-dejavu-core fonts-liberation2 sox lame
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
