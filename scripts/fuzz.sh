#!/usr/bin/env bash
# Builds every fuzz target with clang's libFuzzer and sanitizers in build-fuzz/ and runs
# each for a while. Usage: scripts/fuzz.sh [seconds per target, default 60] [target name…]
# Findings are written to build-fuzz/findings/<target>/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
bash "$root/scripts/install-deps.sh"
build="$root/build-fuzz"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMO_FUZZ=ON
fi
cmake --build "$build" --target fuzz_all --parallel

status=0
while read -r name seeds; do
  [ -n "$name" ] || continue
  if [ $# -gt 0 ] && [[ ! " $* " =~ " $name " ]]; then continue; fi
  corpus="$build/corpus/$name"
  findings="$build/findings/$name"
  mkdir -p "$corpus" "$findings"
  echo "== $name ($seconds s)"
  # Drawing text thumbnails leaves the font library's caches behind at exit, which the
  # leak check would report on every input; that target runs without it.
  leaks=1
  [ "$name" = fuzz_picturefile ] && leaks=0
  # shellcheck disable=SC2086 # the seed folders are separate words
  QT_QPA_PLATFORM=offscreen "$build/fuzz/$name" "$corpus" $seeds -detect_leaks=$leaks \
    -max_total_time="$seconds" -artifact_prefix="$findings/" -print_final_stats=1 || status=1
done < "$build/fuzz/targets.txt"
exit $status
