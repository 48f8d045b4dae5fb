#!/usr/bin/env bash
# Builds the game and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
# Sanitizer builds run their own tools during the build: leaks of system libraries are not ours.
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
bash scripts/build.sh
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j"$(nproc)" "$@"
