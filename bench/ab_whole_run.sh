#!/usr/bin/env bash
# Two builds of whole_run_speed on the 1,000-HRU project, run by turns on the
# same machine (old, new, old, new, ...), best of ROUNDS each: the figures of
# a speed change side by side.
# Usage: bench/ab_whole_run.sh OLD_BINARY NEW_BINARY [YEARS [PRINT [ROUNDS]]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
old=$1
new=$2
years=${3:-2}
print=${4:-monthly}
rounds=${5:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
best_old=""
best_new=""
for _ in $(seq "$rounds"); do
    for which in old new; do
        binary=$old
        [ "$which" = new ] && binary=$new
        line=$("$binary" "$root/examples/demo" "$work/run" "$print" "$years")
        seconds=$(echo "$line" | awk -F', ' '{print $3}' | awk '{print $1}')
        hru_days=$(echo "$line" | awk -F'[:,] *' '{split($2, h, " "); split($3, d, " "); print h[1] * d[1]}')
        if [ "$which" = old ]; then
            if [ -z "$best_old" ] || awk -v a="$seconds" -v b="$best_old" 'BEGIN{exit !(a < b)}'; then best_old=$seconds; fi
        else
            if [ -z "$best_new" ] || awk -v a="$seconds" -v b="$best_new" 'BEGIN{exit !(a < b)}'; then best_new=$seconds; fi
        fi
    done
done
awk -v o="$best_old" -v n="$best_new" -v y="$years" -v p="$print" -v r="$rounds" -v hd="$hru_days" 'BEGIN {
    printf "%s printing, %s years, best of %s runs each: old %.3f s (%.0f HRU-days/s), new %.3f s (%.0f HRU-days/s), new/old %.3f, %.1f %% less time\n", p, y, r, o, hd / o, n, hd / n, n / o, 100 * (1 - n / o)
}'
