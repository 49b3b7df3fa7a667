#!/usr/bin/env bash
# Whole runs of the 1,000-HRU project made from the demo (10 simulated years,
# generated weather, index checks on), side by side in one process set:
# monthly printing, then daily printing of every table, then the reference
# formatted-write program. Prints each run's wall time, HRU-days per second,
# bytes written and peak resident size per HRU; the share of the daily run
# spent on its extra writing; and the write throughput of that writing
# against the reference program's bytes per second (best of 3).
# Usage: bench/compare_whole_run.sh [YEARS]   (REFERENCE_BENCH=dir overrides
# where the reference programs live; default: bench/reference)
set -euo pipefail
. "$(dirname "$0")/reference_write.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
reference=${REFERENCE_BENCH:-$root/bench/reference}
build=$root/build-bench
years=${1:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
TAVISK_NEED=bench bash "$root/scripts/install-deps.sh"

for tool in gfortran cmake ninja awk; do
    command -v "$tool" >/dev/null || { echo "compare_whole_run: $tool is needed" >&2; exit 2; }
done
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVISK_BENCH=ON -DTAVISK_TESTS=OFF >/dev/null
cmake --build "$build" --target whole_run_speed >/dev/null
gfortran -O2 -o "$work/write_row_ref" "$reference/write_row.f90"

monthly=$("$build/bench/whole_run_speed" "$root/examples/demo" "$work/monthly" monthly "$years")
rm -rf "$work/monthly"
daily=$("$build/bench/whole_run_speed" "$root/examples/demo" "$work/daily" daily "$years")
rm -rf "$work/daily"
echo "$monthly"
echo "$daily"

best_reference_write "$work/write_row_ref" "$work/ref.txt"
best=$ref_best_us

# Fields of the two result lines: seconds (5th), bytes (9th).
awk -v m="$monthly" -v d="$daily" -v rt="$best" -v rb="$ref_bytes" 'BEGIN {
    split(m, a, /[ ,]+/); split(d, b, /[ ,]+/)
    tm = a[7]; td = b[7]; bm = a[11]; bd = b[11]
    share = (td - tm) / td
    ours = (bd - bm) / (td - tm)
    theirs = rb / (rt / 1e6)
    printf "daily printing: %.1f %% of the run writes the daily rows\n", 100 * share
    printf "write throughput: ours %.1f MB/s, reference %.1f MB/s, ratio %.2f\n", ours / 1e6, theirs / 1e6, ours / theirs
}'
