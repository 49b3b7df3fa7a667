#!/usr/bin/env bash
# Free-form read speed of our runtime against the reference program, side by
# side on the same two input files: best wall time of 3 runs each, a check that
# both print the same result line, and the ratio ours / reference.
# Usage: bench/compare_read.sh   (REFERENCE_BENCH=dir overrides where the
# reference programs live; default: bench/reference)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
reference=${REFERENCE_BENCH:-$root/bench/reference}
build=$root/build-bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
TAVISK_NEED=bench bash "$root/scripts/install-deps.sh"

for tool in gfortran python3 cmake ninja; do
    command -v "$tool" >/dev/null || { echo "compare_read: $tool is needed" >&2; exit 2; }
done
python3 "$reference/make_inputs.py" "$work/one.txt" "$work/rows.txt"
gfortran -O2 -o "$work/read_list_ref" "$reference/read_list.f90"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVISK_BENCH=ON -DTAVISK_TESTS=OFF >/dev/null
cmake --build "$build" --target read_list_speed >/dev/null

# Best of 3 wall times, in microseconds; the program's output goes to $2.
best_of_3() {
    local program=$1 out=$2 best="" start end t
    for _ in 1 2 3; do
        start=${EPOCHREALTIME/./}
        "$program" "$work/one.txt" "$work/rows.txt" >"$out"
        end=${EPOCHREALTIME/./}
        t=$((end - start))
        if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
    done
    echo "$best"
}
seconds() { awk -v t="$1" 'BEGIN { printf "%.4f", t / 1e6 }'; }

ref_time=$(best_of_3 "$work/read_list_ref" "$work/ref.out")
our_time=$(best_of_3 "$build/bench/read_list_speed" "$work/our.out")
echo "reference: $(cat "$work/ref.out")   $(seconds "$ref_time") s"
echo "ours:      $(cat "$work/our.out")   $(seconds "$our_time") s"
if ! cmp -s "$work/ref.out" "$work/our.out"; then
    echo "compare_read: the results differ" >&2
    exit 1
fi
awk -v a="$our_time" -v b="$ref_time" 'BEGIN { printf "ratio ours/reference: %.3f\n", a / b }'
