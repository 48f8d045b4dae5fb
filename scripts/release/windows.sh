#!/usr/bin/env bash
# Builds the Windows program and packs dist/fruit-machine-VERSION-win64.zip: fruit-machine.exe,
# res.asdb, a README for players and the licence texts of the libraries built into it (and of
# the fonts its lettering comes from). VERSION
# is the project's version as CMake has it.
#
#   bash scripts/release/windows.sh        # prints the zip's path
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=${WINDOWS_BUILD_DIR:-build-windows}
source scripts/release/build_info.sh
release_reproducible
release_build "$dir" scripts/build_windows.sh

name=fruit-machine-$version-win64
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/$name/licenses"
cp "$dir/fruit-machine.exe" "$dir/res.asdb" "$stage/$name/"
x86_64-w64-mingw32-strip "$stage/$name/fruit-machine.exe"
# Windows users read text files with CRLF line ends.
sed 's/$/\r/' assets/windows/README.txt >"$stage/$name/README.txt"
cp "$prefix"/licenses/* "$stage/$name/licenses/"
# Glyphs of the DejaVu fonts are in two of the files: the meter and label lettering in
# res.asdb and the message window's font built into fruit-machine.exe.
cp /usr/share/doc/fonts-dejavu-core/copyright "$stage/$name/licenses/DejaVu-fonts.txt"
for l in "$stage/$name"/licenses/*; do sed -i 's/\r\?$/\r/' "$l"; done

mkdir -p dist
out=$PWD/dist/$name.zip
release_zip "$stage" "$name" "$out"
echo "$out"
