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
release_build "$dir" scripts/build_web.sh

name=fruit-machine-$version-web
mkdir -p dist
out=$PWD/dist/$name
rm -rf "$out" "$out.zip"
mkdir -p "$out/licenses"
cp "$dir"/web/index.html "$dir"/web/fruit-machine.{js,wasm,data} "$out/"
cp "$prefix"/licenses/* "$out/licenses/"
# The meter and label lettering in res.asdb is rasterised from the DejaVu fonts.
cp /usr/share/doc/fonts-dejavu-core/copyright "$out/licenses/DejaVu-fonts.txt"

# Fixed times and order, so that the same build packs the same bytes.
find "$out" -exec touch -d '2000-01-01 00:00:00' {} +
(cd dist && find "$name" -type f | LC_ALL=C sort | zip -q -X -9 "$out.zip" -@)
echo "$out"
echo "$out.zip"
