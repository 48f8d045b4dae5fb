#!/usr/bin/env bash
# Every library linked into fruit-machine.exe has its notice among the licences the zip ships:
# the link's map (-Wl,-Map) names each archive and object file the linker took members from;
# each that is not the program's own must be covered by a file that
# scripts/release/windows_licenses.sh copies, and that file must hold the notice itself.
#
#   bash tests/windows/licenses_test.sh MAP DEPS_PREFIX BUILD_DIR SOURCE_DIR
set -euo pipefail
map=$1 prefix=$(cd "$2" && pwd) build=$(cd "$3" && pwd) source=$(cd "$4" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -s "$map" ] || fail "no link map at $map"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$source/scripts/release/windows_licenses.sh" "$work/licenses" "$prefix" ||
  fail "scripts/release/windows_licenses.sh failed"

# The files the linker took something from: archives whose members it included, and the
# object files it loaded (the run-time's start-up files among them).
awk '
  /^Archive member included/ { in_archives = 1; next }
  in_archives && /^(Discarded input sections|Allocating common symbols|Memory Configuration)/ { in_archives = 0 }
  in_archives && /^[^ ]/ { sub(/\(.*$/, ""); print }
  /^LOAD / { print $2 }
' "$map" | LC_ALL=C sort -u >"$work/inputs"
[ -s "$work/inputs" ] || fail "the link map lists no inputs"

# The notice file that covers a Debian package's files, and a line that notice must hold.
package_notice() {
  case $1 in
    mingw-w64-x86-64-dev | mingw-w64-common) echo "mingw-w64.txt|mingw-w64-crt" ;;
    gcc-mingw-w64-x86-64-posix* | g++-mingw-w64-x86-64-posix* | gcc-mingw-w64-base)
      echo "GCC-runtime.txt|GCC RUNTIME LIBRARY EXCEPTION" ;;
    *) echo "" ;;
  esac
}
# The same for the libraries built for Windows into the prefix.
prefix_notice() {
  case $1 in
    libSDL2.a | libSDL2main.a) echo "SDL2.txt|Sam Lantinga" ;;
    libsqlite3.a) echo "SQLite.md|disclaims copyright" ;;
    libpng.a | libpng16.a) echo "libpng.txt|PNG Reference Library License" ;;
    libz.a) echo "zlib.txt|Jean-loup Gailly" ;;
    *) echo "" ;;
  esac
}

checked=0 missing=()
while IFS= read -r input; do
  # Relative names are the program's own libraries, named from the link's folder in the build.
  [[ $input == /* ]] || continue
  path=$(realpath -m "$input")
  case $path in
    "$build"/*) continue ;;  # the program's own libraries
  esac
  if [[ $path == "$prefix"/* ]]; then
    notice=$(prefix_notice "$(basename "$path")")
    origin="the Windows prefix"
  else
    pkg=$(dpkg -S "$path" 2>/dev/null | head -n1 | cut -d: -f1) || pkg=""
    [ -n "$pkg" ] || { missing+=("$path: from no Debian package and not from the prefix"); continue; }
    notice=$(package_notice "$pkg")
    origin="Debian's $pkg"
  fi
  if [ -z "$notice" ]; then
    missing+=("$path ($origin): no notice is known for it")
    continue
  fi
  file=${notice%%|*} line=${notice#*|}
  if [ ! -s "$work/licenses/$file" ]; then
    missing+=("$path ($origin): the zip has no licenses/$file")
  elif ! grep -qF "$line" "$work/licenses/$file"; then
    missing+=("$path ($origin): licenses/$file does not hold \"$line\"")
  fi
  checked=$((checked + 1))
done <"$work/inputs"

if [ ${#missing[@]} -gt 0 ]; then
  printf 'FAIL: %s\n' "${missing[@]}" >&2
  exit 1
fi
# winpthreads by name (its objects, libwinpthread_la-*.o, come in libpthread.a or
# libwinpthread.a): its own notice (expat) and the BSD notice of its pthread.h.
grep -q '(libwinpthread[^)]*\.o)' "$map" ||
  fail "the link took nothing from winpthreads; the map is not the one of a static link"
for line in 'mingw-w64-libraries/winpthreads/\*' 'Lockless Inc.' 'Permission is hereby granted, free of charge'; do
  grep -q "$line" "$work/licenses/mingw-w64.txt" ||
    fail "licenses/mingw-w64.txt lacks the winpthreads notice line: $line"
done

[ "$checked" -gt 0 ] || fail "no library from outside the build was found in the map"
echo "windows licences test passed: $checked linked files outside the build, each with its notice"
