#!/usr/bin/env bash
# Builds the Windows program: this machine's asset builders (in the native build folder), the
# Windows libraries (scripts/deps.sh windows, cached), then fruit-machine.exe and its tests with
# mingw-w64 into build-windows/ (or $WINDOWS_BUILD_DIR). Prints nothing but build output.
#
#   bash scripts/build_windows.sh          # then: ctest --test-dir build-windows
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh windows
native=${BUILD_DIR:-build}
dir=${WINDOWS_BUILD_DIR:-build-windows}
if [ ! -f "$native/CMakeCache.txt" ]; then
  cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
fi
cmake --build "$native" -j"$(nproc)" --target mkart mkfont mkcues asdb board-frame
prefix=$(bash scripts/deps.sh windows)
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/platforms/mingw-w64-x86_64.toolchain.cmake" \
  -DFM_DEPS_PREFIX="$prefix" -DFM_NATIVE_TOOLS="$PWD/$native/fm-native-tools.cmake" >/dev/null
cmake --build "$dir" -j"$(nproc)"
