#!/usr/bin/env bash
# Thumbnails of the shared camera JPEGs made by the program (with and without embedded
# thumbnails) and by vipsthumbnail, same files, same run; and the time a revisited folder
# of 1,000 pictures needs until every thumbnail is there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${LUMO_BUILD_DIR:-$root/build}"
src=${1:-$root/../shared/testdata/real/jpeg_camera}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/pics" "$work/vips"
cp "$src"/*.jpg "$work/pics/"
n=$(ls "$work/pics"/*.jpg | wc -l)

json=$(LUMO_BENCH_FOLDER="$work/pics" "$build/bench/bench_thumbnails" --benchmark_format=json 2>/dev/null)
value() { echo "$json" | awk -v name="$1" -v key="$2" '
  $0 ~ "\"name\": \"" name { found = 1 }
  found && $0 ~ "\"" key "\"" { gsub(/[",]/, "", $2); print $2; exit }' FS=': '; }
embedded=$(value BM_ThumbnailsEmbedded ms_per_file)
decoded=$(value BM_ThumbnailsDecoded ms_per_file)
revisit=$(value BM_RevisitFolderOf1000 real_time)

rounds=3
start=$(date +%s.%N)
for _ in $(seq $rounds); do
  vipsthumbnail -s 100 -o "$work/vips/%s.jpg" "$work/pics"/*.jpg
done
end=$(date +%s.%N)
vips=$(awk -v s="$start" -v e="$end" -v n="$n" -v r="$rounds" 'BEGIN { printf "%.3f", (e - s) * 1000 / (n * r) }')

echo "files:                                  $n"
echo "vipsthumbnail (ms per file):            $vips"
awk -v a="$embedded" -v v="$vips" 'BEGIN { printf "program, embedded thumbnails (ms/file): %.3f   ratio %.1f x\n", a, v / a }'
awk -v a="$decoded" -v v="$vips" 'BEGIN { printf "program, decoding the pictures (ms/file): %.3f   ratio %.2f x\n", a, v / a }'
echo "revisited folder of 1,000 (ms):         $revisit"
