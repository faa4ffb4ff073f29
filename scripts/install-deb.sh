#!/usr/bin/env bash
# Builds the Debian package in build-deb/ (Release, without tests and benchmarks) and installs
# it with apt, which brings in the libraries it needs. Usage: scripts/install-deb.sh [--no-install]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
build="${LUMO_DEB_BUILD_DIR:-$root/build-deb}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DLUMO_BUILD_TESTS=OFF -DLUMO_BUILD_BENCHMARKS=OFF
cmake --build "$build" --parallel
rm -f "$build"/brimlo_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/brimlo_*.deb)
echo "Paket: $deb"
if [ "${1:-}" = "--no-install" ]; then
  exit 0
fi
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get install -y "$deb"
