#!/usr/bin/env bash
# Runs the four examples and the 1,000-HRU project (2 years monthly, 1 year
# daily) with one build, keeps every file of each run in OUT_DIR, and, when a
# saved folder of an earlier build is given, compares every file byte for
# byte. A speed change that alters any byte of any output is wrong.
# Usage: bench/same_outputs.sh BUILD_DIR OUT_DIR [SAVED_DIR]
#   BUILD_DIR holds tavisk, libTavisk.so and bench/whole_run_speed
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
out=$2
saved=${3:-}
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
for example in demo scenarios hourly hargreaves; do
    run="$out/$example"
    mkdir -p "$run"
    cp -r "$root/examples/demo/." "$run"/
    [ "$example" = demo ] || cp -r "$root/examples/$example/." "$run"/
    status=0
    "$build/tavisk" "$run" >"$run/stdout.txt" 2>&1 || status=$?
    echo "$status" >"$run/status.txt"
done
"$build/bench/whole_run_speed" "$root/examples/demo" "$out/big-monthly" monthly 2 >/dev/null
"$build/bench/whole_run_speed" "$root/examples/demo" "$out/big-daily" daily 1 >/dev/null
# Files are the same when every byte is, except the run's date and time in the
# title lines (MM/DD/YYYY followed by the clock).
stamp='s#[0-9][0-9]/[0-9][0-9]/[0-9][0-9][0-9][0-9]  *[0-9 ][0-9]:[0-9 ][0-9]:[0-9 ][0-9]#DATE TIME#g'
if [ -n "$saved" ]; then
    differ=0
    files=0
    while IFS= read -r -d '' file; do
        name=${file#"$saved"/}
        files=$((files + 1))
        if [ ! -f "$out/$name" ]; then
            echo "same_outputs: $name is missing" >&2; differ=1
        elif ! cmp -s "$file" "$out/$name" && ! cmp -s <(sed "$stamp" "$file") <(sed "$stamp" "$out/$name"); then
            echo "same_outputs: $name differs" >&2; differ=1
        fi
    done < <(find "$saved" -type f -print0)
    extra=$(cd "$out" && find . -type f | while read -r f; do [ -f "$saved/$f" ] || echo "$f"; done)
    [ -z "$extra" ] || { echo "same_outputs: files not in $saved: $extra" >&2; differ=1; }
    if [ "$differ" -ne 0 ]; then
        echo "same_outputs: outputs differ from $saved" >&2
        exit 1
    fi
    echo "same_outputs: all $files files are the same as in $saved"
fi
