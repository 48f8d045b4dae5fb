#!/usr/bin/env bash
# Builds the browser version into build-web/web/ (index.html, loader.js, fruit-machine.js, .wasm,
# .data, .recipes, the manifest, its icons and sw.js; cmake/platforms/web.cmake says what each is):
# the asset builders natively (build/), the browser's libraries once (scripts/deps.sh web, cached),
# then the game with Debian's emscripten. WEB_BUILD_DIR and BUILD_DIR override the two folders.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh web
native=${BUILD_DIR:-build}
web=${WEB_BUILD_DIR:-build-web}
cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build "$native" -j"$(nproc)" --target mkart mkfont mkcues asdb board-frame fruit-sim
prefix=$(bash scripts/deps.sh web)
# Debian's emcc finds its JavaScript modules only through NODE_PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S . -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFM_DEPS_PREFIX="$prefix" \
  -DFM_NATIVE_TOOLS="$PWD/$native/fm-native-tools.cmake" >/dev/null
cmake --build "$web" -j"$(nproc)"
