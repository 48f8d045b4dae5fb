#!/usr/bin/env bash
# Builds the Windows program and packs dist/fruit-machine-VERSION-win64.zip: fruit-machine.exe,
# res.asdb, a README for players and the licence texts of the libraries built into it (and of
# the fonts its lettering comes from: scripts/release/windows_licenses.sh). VERSION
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
# Windows users read text files with CRLF line ends. The title names the version, underlined
# to its length.
underline=$(printf '%*s' "${#version}" '' | tr ' ' '=')
sed -e "s/@FM_VERSION@/$version/" -e "s/@FM_VERSION_UNDERLINE@/=$underline/" -e 's/$/\r/' \
  assets/windows/README.txt >"$stage/$name/README.txt"
bash scripts/release/windows_licenses.sh "$stage/$name/licenses" "$prefix"

mkdir -p dist
out=$PWD/dist/$name.zip
release_zip "$stage" "$name" "$out"
echo "$out"
