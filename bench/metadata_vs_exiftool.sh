#!/usr/bin/env bash
# Reads the metadata of a folder of camera JPEGs with the program's cache reader and with
# `exiftool -fast2` (same files, same run) and prints both times per file and the ratio.
# Usage: bench/metadata_vs_exiftool.sh [folder]   (default: the shared camera JPEGs)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${LUMO_BUILD_DIR:-$root/build}"
folder=${1:-$root/../shared/testdata/real/jpeg_camera}
files=("$folder"/*.jpg)
n=${#files[@]}

ours=$(LUMO_BENCH_FOLDER="$folder" "$build/bench/bench_metadata" --benchmark_format=json 2>/dev/null |
  awk -F': ' '/"ms_per_file"/ {gsub(/,/, "", $2); print $2; exit}')

rounds=5
start=$(date +%s.%N)
for _ in $(seq $rounds); do
  exiftool -fast2 -q -q -XPTitle -XPAuthor -Artist -ImageDescription -XPKeywords -XPComment -UserComment \
    -XPSubject -Make -Model -Rating -DateTimeOriginal "${files[@]}" > /dev/null
done
end=$(date +%s.%N)
theirs=$(awk -v s="$start" -v e="$end" -v n="$n" -v r="$rounds" 'BEGIN { printf "%.4f", (e - s) * 1000 / (n * r) }')

echo "files:                 $n"
echo "program (ms per file): $ours"
echo "exiftool -fast2:       $theirs"
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "ratio (exiftool / program): %.1f x\n", b / a }'
