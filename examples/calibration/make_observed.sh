#!/usr/bin/env bash
# Makes observed.dat, the "observed" daily flow at output point 1: the flow of
# a run with known parameter values (curve numbers 8 % above those of the
# HRU files, soil evaporation compensation factor 0.75 and baseflow recession
# constant 0.15 per day in every HRU), times a lognormal noise of about 10 %
# (seeded, so the file comes out the same every time), with 2016 days 100 to
# 109 marked missing (-99).
# Usage: bash examples/calibration/make_observed.sh [TAVISK]   (default: build/tavisk)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
tavisk=${1:-$root/build/tavisk}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$root"/examples/demo/* "$work"/
cp "$here/demo.fig" "$here/changepar.dat" "$here/rerun/file.cio" "$work"/
# The run with the known values: the best-set rerun of one set, scored by no
# objective function, so that it needs no observed series yet.
printf '%5d%12.5E%12.5E%12.5E\n' 0 8.0 0.75 0.15 >"$work/bestpar.out"
: >"$work/objmet.dat"
: >"$work/responsmet.dat"
: >"$work/observed.dat"
"$tavisk" "$work" >/dev/null

python3 - "$work/autocal1.out" "$here/observed.dat" <<'PY'
import math, random, sys
random.seed(2027)
with open(sys.argv[1]) as simulated, open(sys.argv[2], "w") as observed:
    for line in simulated:
        year, day, flow = int(line[1:5]), int(line[7:10]), float(line[13:24])
        # Mean 1: exp(N(-s^2/2, s^2)) with s = 0.1.
        value = flow * math.exp(random.gauss(0.0, 0.1) - 0.005)
        if year == 2016 and 100 <= day <= 109:
            value = -99.0
        observed.write(" %4d  %3d   %11.3E\n" % (year, day, value))
PY
echo "wrote $here/observed.dat"
