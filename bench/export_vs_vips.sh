#!/usr/bin/env bash
# Exporting 200 full-size camera photos (the 30 shared ones, repeated) to "max. 800 x 600"
# JPEGs at quality 95 without metadata: the program's export run, `vips thumbnail` and
# `vipsthumbnail`, and ImageMagick's `convert`, on the same files in the same run. The
# programs outside get every core too (one process per core). Each is run three times into
# an empty folder; the median wall time counts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${LUMO_BUILD_DIR:-$root/build}"
src=${1:-$root/../shared/testdata/real/jpeg_camera}
count=${2:-200}
cores=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/pics"
mapfile -t files < <(ls "$src"/*.jpg)
for ((i = 0; i < count; i++)); do
  cp "${files[i % ${#files[@]}]}" "$work/pics/$(printf 'IMG_%04d.jpg' "$i")"
done
cat "$work"/pics/*.jpg > /dev/null # read once, so every contender finds them cached

# Runs a command three times into an empty folder $out; prints the median seconds.
median_of_three() {
  local times=()
  for _ in 1 2 3; do
    rm -rf "$work/out" && mkdir -p "$work/out"
    local start end
    start=$(date +%s.%N)
    "$@" > /dev/null
    end=$(date +%s.%N)
    times+=("$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n 2p
}

program() { "$build/bench/bench_export" "$work/pics" "$work/out" 800 600; }
vips_each() {
  find "$work/pics" -name '*.jpg' -print0 |
    xargs -0 -P "$cores" -I{} sh -c 'vips thumbnail "$1" "$2/$(basename "$1")[Q=95,strip]" 800 --height 600' _ {} "$work/out"
}
vipsthumbnail_batches() {
  find "$work/pics" -name '*.jpg' -print0 |
    xargs -0 -P "$cores" -n $(((count + cores - 1) / cores)) vipsthumbnail -s 800x600 -o "$work/out/%s.jpg[Q=95,strip]"
}
convert_each() {
  find "$work/pics" -name '*.jpg' -print0 |
    xargs -0 -P "$cores" -I{} sh -c 'convert -define jpeg:size=1600x1200 "$1" -resize 800x600 -strip -quality 95 "$2/$(basename "$1")"' _ {} "$work/out"
}

p=$(median_of_three program)
n_out=$(ls "$work/out" | wc -l)
v=$(median_of_three vips_each)
vt=$(median_of_three vipsthumbnail_batches)
c=$(median_of_three convert_each)

per() { awk -v t="$1" -v n="$count" 'BEGIN { printf "%.1f", t * 1000 / n }'; }
echo "pictures:                      $count (cores: $cores; program wrote $n_out)"
echo "program (ms per picture):      $(per "$p")   total $p s"
echo "vips thumbnail (ms/picture):   $(per "$v")   total $v s   program faster by $(awk -v a="$v" -v b="$p" 'BEGIN { printf "%.2f", a / b }') x"
echo "vipsthumbnail (ms/picture):    $(per "$vt")   total $vt s   program faster by $(awk -v a="$vt" -v b="$p" 'BEGIN { printf "%.2f", a / b }') x"
echo "convert (ms/picture):          $(per "$c")   total $c s   program faster by $(awk -v a="$c" -v b="$p" 'BEGIN { printf "%.2f", a / b }') x"
