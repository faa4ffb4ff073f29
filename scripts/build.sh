#!/usr/bin/env bash
# Configures build/ (RelWithDebInfo, Ninja) once and builds everything.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${LUMO_BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --parallel
