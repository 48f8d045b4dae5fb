#!/usr/bin/env bash
# Copies the notices of everything built into fruit-machine.exe into folder $1, with CRLF line
# ends for Windows readers: the libraries built for it (their licences from the Windows prefix
# $2), the mingw-w64 run-time (its C run-time, winpthreads with the BSD notice of pthread.h,
# and the import libraries of the Windows DLLs), GCC's run-time (libstdc++, libgcc) and the
# DejaVu fonts, whose glyphs are in two of the files: res.asdb (the meters' and labels'
# lettering) and fruit-machine.exe (its message box's font, built in).
# tests/windows/licenses_test.sh checks the list against the libraries the link used.
#
#   bash scripts/release/windows_licenses.sh DEST PREFIX
set -euo pipefail
dest=$1 prefix=$2
mkdir -p "$dest"
cp "$prefix"/licenses/* "$dest/"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$dest/mingw-w64.txt"
cp /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright "$dest/GCC-runtime.txt"
cp /usr/share/doc/fonts-dejavu-core/copyright "$dest/DejaVu-fonts.txt"
for l in "$dest"/*; do sed -i 's/\r\?$/\r/' "$l"; done
