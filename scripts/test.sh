#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through ctest. Exits with ctest's status.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"

# Tests run without a display and with a private runtime folder of their own.
export QT_QPA_PLATFORM=offscreen
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"

cd "${LUMO_BUILD_DIR:-$root/build}"
status=0
ctest --output-on-failure --parallel "$(nproc)" || status=$?
exit $status
