#!/usr/bin/env bash
# Metadata caches of a tree of camera JPEGs (program vs exiftool reading the same fields),
# and a search over 100,000 cached records in 100 folders (program vs grep -c), same run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${LUMO_BUILD_DIR:-$root/build}"
src=${1:-$root/../shared/testdata/real/jpeg_camera}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A tree of four folders of camera pictures.
for d in tree tree/a tree/b tree/c; do mkdir -p "$work/$d"; cp "$src"/*.jpg "$work/$d/"; done
chmod -R u+w "$work/tree"
n=$(find "$work/tree" -name '*.jpg' | wc -l)

# 100 folders of 1,000 cache records each, as the program writes them.
python3 - "$work/caches" <<'PY'
import os, sys
root = sys.argv[1]
names = ["Gabi", "Anna", "Rom", "Urlaub", "Köln", "Familie", "Berg", "See"]
for f in range(100):
    d = os.path.join(root, "f%03d" % f)
    os.makedirs(d)
    with open(os.path.join(d, "ExifCol.txt"), "w", encoding="utf-8-sig", newline="") as out:
        for i in range(1000):
            k = "%s; %s" % (names[(f + i) % 8], names[(i // 8) % 8])
            out.write("[P_IMG_%04d.jpg]\r\nT=Titel %d\r\nA=Fotograf %d\r\nK=%s\r\nR=%d\r\nDO=2017%04d\r\nTS=01D34DA4B45F5C00\r\n\r\n"
                      % (i, i, i % 17, k, i % 6, 1000 + i % 1231))
PY

json=$(LUMO_BENCH_TREE="$work/tree" LUMO_BENCH_CACHES="$work/caches" "$build/bench/bench_cache_search" --benchmark_format=json 2>/dev/null)
value() { echo "$json" | awk -v name="$1" -v key="$2" '
  $0 ~ "\"name\": \"" name { found = 1 }
  found && $0 ~ "\"" key "\"" { gsub(/[",]/, "", $2); print $2; exit }' FS=': '; }
build_ms=$(value BM_BuildFolderCaches ms_per_file)
search_ms=$(value BM_Search100000CachedRecords real_time)

rounds=3
start=$(date +%s.%N)
for _ in $(seq $rounds); do
  exiftool -fast2 -q -q -r -XPTitle -XPAuthor -Artist -ImageDescription -XPKeywords -XPComment -UserComment \
    -XPSubject -Make -Model -Rating -DateTimeOriginal -ext jpg "$work/tree" > /dev/null
done
end=$(date +%s.%N)
exif_ms=$(awk -v s="$start" -v e="$end" -v n="$n" -v r="$rounds" 'BEGIN { printf "%.3f", (e - s) * 1000 / (n * r) }')

start=$(date +%s.%N)
for _ in $(seq 10); do grep -c "Gabi" "$work"/caches/*/ExifCol.txt > /dev/null; done
end=$(date +%s.%N)
grep_ms=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", (e - s) * 1000 / 10 }')

echo "cache building, pictures:              $n"
awk -v a="$build_ms" -v b="$exif_ms" 'BEGIN { printf "program (ms per picture):              %.3f\nexiftool -fast2 (ms per picture):      %.3f   ratio %.1f x\n", a, b, b / a }'
awk -v a="$search_ms" -v b="$grep_ms" 'BEGIN { printf "search over 100,000 records (ms):      %.1f\ngrep -c over the same files (ms):      %.1f   program/grep %.2f\n", a, b, a / b }'
