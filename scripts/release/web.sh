#!/usr/bin/env bash
# Builds the browser version and writes dist/fruit-machine-VERSION-web/ (the static folder:
# index.html, fruit-machine.js, .wasm, .data, the licence texts of the libraries built into it
# and of the fonts its lettering comes from) and dist/fruit-machine-VERSION-web.zip of it.
# VERSION is the project's version as CMake has it.
#
#   bash scripts/release/web.sh        # prints the folder's and the zip's paths
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=${WEB_BUILD_DIR:-build-web}
source scripts/release/build_info.sh
release_reproducible
release_build "$dir" scripts/build_web.sh

name=fruit-machine-$version-web
mkdir -p dist
out=$PWD/dist/$name
rm -rf "$out" "$out.zip"
mkdir -p "$out/licenses"
cp "$dir"/web/index.html "$dir"/web/fruit-machine.{js,wasm,data} "$out/"
cp "$prefix"/licenses/* "$out/licenses/"
# The meter and label lettering in res.asdb (inside fruit-machine.data) is rasterised from the
# DejaVu fonts. (The page shows errors as text of its own: the message window's font, built into
# the desktop programs, is not in the browser's.)
cp /usr/share/doc/fonts-dejavu-core/copyright "$out/licenses/DejaVu-fonts.txt"

release_zip "$PWD/dist" "$name" "$out.zip"
echo "$out"
echo "$out.zip"
