#!/usr/bin/env bash
# Builds the browser version and writes dist/fruit-machine-VERSION-web/ (the static folder: the
# build's page folder as cmake/web_page.cmake lists it, the licence texts of the libraries built
# into it and of the fonts its lettering comes from, and SIZES.md, the build's own table of the
# files' sizes) and dist/fruit-machine-VERSION-web.zip of it. VERSION is the project's version as CMake has it.
# Nothing in either is executable: files 0644, folders 0755.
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
# The build's web folder holds the page's files and nothing else: each with its precompressed .br
# and .gz beside it (but the PNG icons), for hosts that send those.
cp "$dir"/web/* "$out/"
cp "$dir"/web-sizes.md "$out/SIZES.md"
cp "$prefix"/licenses/* "$out/licenses/"
# The meter and label lettering in res.asdb (inside fruit-machine.data) is rasterised from the
# DejaVu fonts. (The page shows errors as text of its own: the message window's font, built into
# the desktop programs, is not in the browser's.)
cp /usr/share/doc/fonts-dejavu-core/copyright "$out/licenses/DejaVu-fonts.txt"

# The linker leaves its outputs executable; a web folder has no programs to run.
find "$out" -type d -exec chmod 0755 {} +
find "$out" -type f -exec chmod 0644 {} +
# Every file the page names (its scripts, preloads and manifest; not a link to a place on the page
# itself, "#") and every file its service worker keeps for offline play is in the folder.
named=$( { grep -oE '(src|href)="[^":#][^":]*"' "$out/index.html" | sed -E 's/^[a-z]+="(.*)"$/\1/'
           sed -n 's/^const FILES = \[\(.*\)\];$/\1/p' "$out/sw.js" | tr -d "' " | tr , '\n'; } |
         sort -u)
[ -n "$named" ] || { echo "release: found no file named by index.html or sw.js" >&2; exit 1; }
for f in $named; do
  [ -f "$out/$f" ] || { echo "release: $name lacks $f, which the page loads" >&2; exit 1; }
done
# And nothing else but the worker the loader registers, the size table and the precompressed
# copies (NAME.br, NAME.gz) of those files: a file an older build left in the web folder (such as
# fruit-machine.cues, the made cues the page fetched before it made them itself) is no part of
# this release.
for f in "$out"/*; do
  [ -f "$f" ] || continue
  base=${f##*/}
  case $base in *.br | *.gz) base=${base%.*} ;; esac
  case $base in sw.js | SIZES.md) continue ;; esac
  grep -qxF "$base" <<<"$named" ||
    { echo "release: $name holds ${f##*/}, which the page never loads (left by an older build?)" >&2; exit 1; }
done
release_zip "$PWD/dist" "$name" "$out.zip"
# As the zip holds them: any mode with an x in it is a fault of this script.
if zipinfo "$out.zip" | grep -E '^-[rwx-]*x' >&2; then
  echo "release: executable entries in $out.zip (above)" >&2
  exit 1
fi
echo "$out"
echo "$out.zip"
