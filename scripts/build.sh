#!/usr/bin/env bash
# Configures and builds the project with its tests into build/ (or the folder given as $BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
# Sanitizer builds run their own tools during the build: leaks of system libraries are not ours.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
bash scripts/setup.sh test
dir=${BUILD_DIR:-build}
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} -DFM_TESTS=ON \
  ${CMAKE_ARGS:-} >/dev/null
cmake --build "$dir" -j"$(nproc)"
