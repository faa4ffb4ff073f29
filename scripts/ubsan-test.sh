#!/usr/bin/env bash
# Builds the fuzz targets with the undefined-behaviour sanitizer in build-ubsan/ and runs
# their seeds and a few seconds of mutations: an overflow, a division that traps or a bad
# shift on numbers read from a file fails the run. Usage: scripts/ubsan-test.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
build="${LUMO_UBSAN_BUILD_DIR:-$root/build-ubsan}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMO_UBSAN=ON \
    -DLUMO_BUILD_BENCHMARKS=OFF
fi
cmake --build "$build" --target fuzz_all --parallel

export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS=print_stacktrace=1
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" -R '\.seeds$'
