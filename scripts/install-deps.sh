#!/usr/bin/env bash
# Installs the tools that a fresh Debian machine lacks, only when something is
# missing. What is needed comes from the first argument or TAVISK_NEED:
#   build  cmake, ninja and g++: enough to build and run tavisk
#   test   build, and GoogleTest with GoogleMock (the default)
#   bench  test, and Google Benchmark, gfortran and python3 for the bench/ scripts
# TAVISK_WITH_CLANG=1 adds clang with its fuzzer runtime, TAVISK_WITH_GFORTRAN=1
# adds gfortran. As root the packages are installed with apt-get; otherwise
# through sudo. Where neither can be done the script says what to install.
set -euo pipefail
need_level=${1:-${TAVISK_NEED:-test}}
case "$need_level" in
  build | test | bench) ;;
  *) echo "install-deps: say what is needed: build, test or bench (not '$need_level')" >&2; exit 2 ;;
esac

packages=()
tools=()
want() {  # PACKAGE WHAT
  packages+=("$1")
  tools+=("$2 (Debian package $1)")
}
command -v cmake >/dev/null 2>&1 || want cmake "CMake 3.25 or newer"
command -v ninja >/dev/null 2>&1 || want ninja-build "Ninja"
command -v g++ >/dev/null 2>&1 || want g++ "a C++20 compiler, g++ 12 or newer"
if [ "$need_level" != build ]; then
  [ -f /usr/include/gtest/gtest.h ] || want libgtest-dev "GoogleTest"
  [ -f /usr/include/gmock/gmock.h ] || want libgmock-dev "GoogleMock"
fi
if [ "$need_level" = bench ]; then
  [ -f /usr/include/benchmark/benchmark.h ] || want libbenchmark-dev "Google Benchmark"
  command -v gfortran >/dev/null 2>&1 || want gfortran "gfortran, for the reference programs"
  command -v python3 >/dev/null 2>&1 || want python3 "python3, for the input files of the read comparison"
fi
if [ "${TAVISK_WITH_CLANG:-0}" = 1 ]; then
  command -v clang++ >/dev/null 2>&1 || want clang "clang, for the sanitizer and fuzzer builds"
  ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
    want libclang-rt-dev "the clang fuzzer runtime"
fi
if [ "${TAVISK_WITH_GFORTRAN:-0}" = 1 ] && [ "$need_level" != bench ]; then
  command -v gfortran >/dev/null 2>&1 || want gfortran "gfortran"
fi
[ ${#packages[@]} -eq 0 ] && exit 0

cannot_install() {
  {
    echo "install-deps: $1. Install these first:"
    printf '  %s\n' "${tools[@]}"
    [ -z "${2:-}" ] || echo "$2"
  } >&2
  exit 1
}
if ! command -v apt-get >/dev/null 2>&1; then
  cannot_install "this machine has no apt-get, so the missing tools cannot be installed from here"
fi
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 ||
    cannot_install "installing needs root, and there is no sudo" "As root: apt-get update && apt-get install ${packages[*]}"
  as_root=(sudo)
  echo "install-deps: installing ${packages[*]} with sudo (it may ask for your password)"
else
  echo "installing: ${packages[*]}"
fi
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${packages[@]}" >/dev/null
