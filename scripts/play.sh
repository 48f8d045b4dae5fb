#!/usr/bin/env bash
# Builds the game (and only what playing needs) and starts it with build/ as its working folder
# (the archive is read from there). A folder that scripts/test.sh made keeps its tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh play
dir=${BUILD_DIR:-build}
if [ -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" >/dev/null
else
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} -DFM_TESTS=OFF >/dev/null
fi
cmake --build "$dir" -j"$(nproc)" --target fruit-machine board_archive
cd "$dir" && exec ./fruit-machine
