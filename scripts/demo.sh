#!/usr/bin/env bash
# Builds tavisk and runs it on a copy of the demo project, or of another
# example, in a folder of its own:
#   bash scripts/demo.sh [EXAMPLE [METHOD] [RUN_DIR]]
# An example other than the demo holds only the files in which it differs
# from the demo, so its files are laid over a copy of the demo's. An example
# with methods (calibration) holds a folder per method, laid over last.
# RUN_DIR is taken from where you stand; without it the run goes to a new
# scratch folder under /tmp, which is kept for you to look at.
set -euo pipefail
start=$PWD
root=$(cd "$(dirname "$0")/.." && pwd)

# The examples, and the methods of one (its folders that hold a file.cio).
list_examples() { (cd "$root/examples" && for d in */; do printf ' %s' "${d%/}"; done); }
list_methods() { (cd "$root/examples/$1" && for d in */; do [ -f "$d/file.cio" ] && printf ' %s' "${d%/}"; done; true); }

example="${1:-demo}"
if [ -z "$example" ] || [ ! -d "$root/examples/$example" ] || [ "$example" != "${example#*/}" ]; then
  echo "demo.sh: there is no example '$example'; the examples are:$(list_examples)" >&2
  exit 2
fi
method=""
if [ $# -ge 2 ] && [ "$example" != demo ] && [ -n "$2" ] && [ -f "$root/examples/$example/$2/file.cio" ]; then
  method=$2
  shift
fi
run_dir="${2:-}"
scratch=0
if [ -z "$run_dir" ]; then
  run_dir=$(mktemp -d "/tmp/tavisk-$example.XXXXXX")
  scratch=1
fi
case "$run_dir" in
  /*) ;;
  *) run_dir="$start/$run_dir" ;;
esac
mkdir -p "$run_dir"
run_dir=$(cd "$run_dir" && pwd)

TAVISK_NEED=build bash "$root/scripts/install-deps.sh"
# A new build folder leaves the tests out, which need libraries of their own;
# a build folder already set up keeps its settings.
if [ -f "$root/build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$root/build" >/dev/null
else
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVISK_TESTS=OFF >/dev/null
fi
cmake --build "$root/build" --target tavisk

# Only the files of each layer: the method folders are laid over separately.
lay() { find "$1" -maxdepth 1 -type f -exec cp {} "$run_dir"/ \; ; }
lay "$root/examples/demo"
[ "$example" = demo ] || lay "$root/examples/$example"
[ -z "$method" ] || lay "$root/examples/$example/$method"

what="the $example project"
[ -z "$method" ] || what="$what, method $method,"
echo "running $what in $run_dir"
methods=$(list_methods "$example")
if [ -z "$method" ] && [ -n "$methods" ]; then
  first=$(echo $methods | cut -d' ' -f1)
  echo "(a plain run; the methods of this example are:$methods, e.g. bash scripts/demo.sh $example $first)"
fi
status=0
"$root/build/tavisk" "$run_dir" || status=$?
echo "tavisk ended with status $status; the output files are in $run_dir"
if [ "$scratch" = 1 ]; then
  echo "(a scratch folder, kept: remove it with  rm -r $run_dir  when you are done)"
fi
exit "$status"
