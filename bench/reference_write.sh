# Sourced by the comparison scripts: the best of three runs of the reference
# formatted-write program, in microseconds, and the bytes it wrote.
# Usage: best_reference_write PROGRAM OUTPUT_FILE   (sets ref_best_us, ref_bytes)
best_reference_write() {
    local program=$1 output=$2 start end t
    ref_best_us=""
    for _ in 1 2 3; do
        rm -f "$output"
        start=${EPOCHREALTIME/./}
        "$program" "$output"
        end=${EPOCHREALTIME/./}
        t=$((end - start))
        if [ -z "$ref_best_us" ] || [ "$t" -lt "$ref_best_us" ]; then ref_best_us=$t; fi
    done
    ref_bytes=$(wc -c <"$output")
}
