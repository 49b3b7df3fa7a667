#!/usr/bin/env bash
# Builds tavisk and runs it on a copy of the demo project, or of another
# example, in a scratch folder: bash scripts/demo.sh [EXAMPLE [RUN_DIR]].
# An example other than the demo holds only the files in which it differs
# from the demo, so its files are laid over a copy of the demo's.
set -euo pipefail
cd "$(dirname "$0")/.."
example="${1:-demo}"
if [ ! -d "examples/$example" ]; then
  echo "demo.sh: there is no example '$example' in examples/" >&2
  exit 2
fi
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tavisk
run_dir="${2:-$(mktemp -d /tmp/tavisk-demo.XXXXXX)}"
mkdir -p "$run_dir"
cp -r examples/demo/. "$run_dir"/
[ "$example" = demo ] || cp -r "examples/$example/." "$run_dir"/
echo "running the $example project in $run_dir"
status=0
./build/tavisk "$run_dir" || status=$?
echo "tavisk ended with status $status; the output files are in $run_dir"
exit "$status"
