#!/usr/bin/env bash
# Formatted-write speed of our runtime against the reference program: both
# write the same 200,000 daily rows of 745 characters; best wall time of 3 runs
# each, a byte-for-byte comparison of the two output files, rows per second of
# each and the ratio ours / reference.
# Usage: bench/compare_write.sh   (REFERENCE_BENCH=dir overrides where the
# reference programs live; default: bench/reference)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
reference=${REFERENCE_BENCH:-$root/bench/reference}
build=$root/build-bench-write
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
TAVISK_NEED=bench bash "$root/scripts/install-deps.sh"
rows=200000

for tool in gfortran cmake ninja cmp awk; do
    command -v "$tool" >/dev/null || { echo "compare_write: $tool is needed" >&2; exit 2; }
done
gfortran -O2 -o "$work/write_row_ref" "$reference/write_row.f90"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVISK_BENCH=ON -DTAVISK_TESTS=OFF >/dev/null
cmake --build "$build" --target write_row_speed >/dev/null

# Best of 3 wall times, in microseconds; the program writes its rows to $2.
best_of_3() {
    local program=$1 out=$2 best="" start end t
    for _ in 1 2 3; do
        rm -f "$out"
        start=${EPOCHREALTIME/./}
        "$program" "$out"
        end=${EPOCHREALTIME/./}
        t=$((end - start))
        if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
    done
    echo "$best"
}
report() { awk -v name="$1" -v t="$2" -v n="$rows" 'BEGIN { printf "%-10s %8.3f s  %10.0f rows/s\n", name, t / 1e6, n / (t / 1e6) }'; }

ref_time=$(best_of_3 "$work/write_row_ref" "$work/ref.txt")
our_time=$(best_of_3 "$build/bench/write_row_speed" "$work/our.txt")
report reference "$ref_time"
report ours "$our_time"
if cmp "$work/ref.txt" "$work/our.txt"; then
    echo "output: byte-identical ($(wc -c <"$work/our.txt") bytes, $(wc -l <"$work/our.txt") rows)"
else
    echo "compare_write: the two output files differ" >&2
    exit 1
fi
awk -v a="$our_time" -v b="$ref_time" 'BEGIN { printf "speed ratio ours/reference (rows/s): %.2f\n", b / a }'
