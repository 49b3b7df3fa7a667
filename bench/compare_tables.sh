#!/usr/bin/env bash
# Writing speed of the HRU and reach tables of a daily-printing run of the
# 1,000-HRU project against the reference program: the reference writes
# 200,000 rows of the widest HRU row format (745 bytes each); ours writes the
# daily HRU and reach tables of the project. Best of 3 runs each; bytes per
# second of each and the ratio ours / reference. The HRU rows that take the
# reference's values (its run with 69 reals: the area and 68 values) must be
# byte-identical to the reference's file.
# Usage: bench/compare_tables.sh [DAYS]   (REFERENCE_BENCH=dir overrides where
# the reference programs live; default: bench/reference)
set -euo pipefail
. "$(dirname "$0")/reference_write.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
reference=${REFERENCE_BENCH:-$root/bench/reference}
build=$root/build-bench-tables
days=${1:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
TAVISK_NEED=bench bash "$root/scripts/install-deps.sh"

for tool in gfortran cmake ninja cmp awk; do
    command -v "$tool" >/dev/null || { echo "compare_tables: $tool is needed" >&2; exit 2; }
done
gfortran -O2 -o "$work/write_row_ref" "$reference/write_row.f90"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVISK_BENCH=ON -DTAVISK_TESTS=OFF >/dev/null
cmake --build "$build" --target table_write_speed -j "${JOBS:-4}" >/dev/null

best_reference_write "$work/write_row_ref" "$work/ref.txt"
best_ref=$ref_best_us

best_ours=""
for _ in 1 2 3; do
    "$build/bench/table_write_speed" "$root/examples/demo" "$work/our_same.txt" "$days" >"$work/ours.log"
    rate=$(awk '/^tables:/ { print $2 }' "$work/ours.log")
    if [ -z "$best_ours" ] || awk -v a="$rate" -v b="$best_ours" 'BEGIN { exit !(a > b) }'; then
        best_ours=$rate
        cp "$work/ours.log" "$work/best.log"
    fi
done
cat "$work/best.log"

"$work/write_row_ref" "$work/ref69.txt" 69
if cmp "$work/ref69.txt" "$work/our_same.txt"; then
    echo "same values: byte-identical ($(wc -c <"$work/our_same.txt") bytes, $(wc -l <"$work/our_same.txt") rows)"
else
    echo "compare_tables: the HRU rows of the same values differ from the reference" >&2
    exit 1
fi
awk -v t="$best_ref" -v n="$ref_bytes" 'BEGIN { printf "reference: %.3f s, %d bytes, %.0f bytes/s\n", t / 1e6, n, n / (t / 1e6) }'
awk -v t="$best_ref" -v n="$ref_bytes" -f /dev/stdin "$work/best.log" <<'AWK'
/^daily HRU table:/ { hru = $6 / $4 }
/^daily reach table:/ { reach = $6 / $4 }
/^tables:/ { both = $2 }
END {
    ref = n / (t / 1e6)
    printf "speed ratio ours/reference (bytes/s): HRU table %.2f, reach table %.2f, both %.2f\n", hru / ref, reach / ref, both / ref
}
AWK
