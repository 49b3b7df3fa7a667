#!/usr/bin/env bash
# Builds tavisk and runs it on a copy of the demo project in a scratch folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tavisk
run_dir="${1:-$(mktemp -d /tmp/tavisk-demo.XXXXXX)}"
mkdir -p "$run_dir"
cp -r examples/demo/. "$run_dir"/
echo "running the demo project in $run_dir"
status=0
./build/tavisk "$run_dir" || status=$?
echo "tavisk ended with status $status; the output files are in $run_dir"
exit "$status"
