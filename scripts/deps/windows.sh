#!/usr/bin/env bash
# input: cmake/platforms/mingw-w64-x86_64.toolchain.cmake
# SDL2, SQLite, libpng and zlib as static libraries for 64-bit Windows (mingw-w64, posix
# threads), from the unpacked Debian sources, into $PREFIX with pkg-config files and the
# licence texts. Run by scripts/deps.sh, which sets PREFIX, WORKDIR and SRC_*.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
toolchain=$root/cmake/platforms/mingw-w64-x86_64.toolchain.cmake
host=x86_64-w64-mingw32
jobs=${FM_DEPS_JOBS:-2}
mkdir -p "$PREFIX/lib/pkgconfig" "$PREFIX/include" "$PREFIX/licenses"
# No path of this machine goes into the libraries (assertion texts, debug names): the sources
# and the work folder are named by the package alone. CMake and configure take CFLAGS as given.
export CFLAGS="-ffile-prefix-map=$SRC_SDL2=libsdl2 -ffile-prefix-map=$SRC_SQLITE=sqlite3 \
-ffile-prefix-map=$SRC_PNG=libpng -ffile-prefix-map=$SRC_ZLIB=zlib -ffile-prefix-map=$WORKDIR=build"

cmake_build() { # name, source folder, extra cmake arguments...
  local name=$1 src=$2
  shift 2
  echo "deps/windows: $name" >&2
  cmake -S "$src" -B "$WORKDIR/$name" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
    "$@" >"$WORKDIR/$name.log" 2>&1 || { tail -40 "$WORKDIR/$name.log" >&2; exit 1; }
  cmake --build "$WORKDIR/$name" -j"$jobs" >>"$WORKDIR/$name.log" 2>&1 &&
    cmake --install "$WORKDIR/$name" >>"$WORKDIR/$name.log" 2>&1 ||
    { tail -40 "$WORKDIR/$name.log" >&2; exit 1; }
}

# zlib: only its static library is built (Debian's source leaves out the DLL's resource file);
# its CMake build moves a header aside in the source folder, so it builds from a copy.
echo "deps/windows: zlib" >&2
cp -r "$SRC_ZLIB" "$WORKDIR/zlib-src"
(cmake -S "$WORKDIR/zlib-src" -B "$WORKDIR/zlib" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
   -DCMAKE_BUILD_TYPE=Release && cmake --build "$WORKDIR/zlib" --target zlibstatic -j"$jobs") \
  >"$WORKDIR/zlib.log" 2>&1 || { tail -40 "$WORKDIR/zlib.log" >&2; exit 1; }
cp "$WORKDIR/zlib/libzlibstatic.a" "$PREFIX/lib/libz.a"
cp "$WORKDIR/zlib/zconf.h" "$WORKDIR/zlib-src/zlib.h" "$PREFIX/include/"
zversion=$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$WORKDIR/zlib-src/zlib.h")
cat >"$PREFIX/lib/pkgconfig/zlib.pc" <<PC
prefix=$PREFIX
Name: zlib
Description: zlib compression library (static, for Windows)
Version: $zversion
Libs: -L\${prefix}/lib -lz
Cflags: -I\${prefix}/include
PC
cp "$SRC_ZLIB/README" "$PREFIX/licenses/zlib.txt"

# libpng, static, against that zlib.
cmake_build libpng "$SRC_PNG" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a"
# Linked statically, so its users need zlib too.
sed -i -e "s/^Libs: \(.*\)/Libs: \1 -lz/" "$PREFIX/lib/pkgconfig/libpng16.pc"
cp "$SRC_PNG/LICENSE" "$PREFIX/licenses/libpng.txt"

# SDL2, static, with the Windows video and audio drivers and the disk audio driver for tests.
cmake_build sdl2 "$SRC_SDL2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_DISKAUDIO=ON -DSDL_DUMMYAUDIO=ON
cp "$SRC_SDL2/LICENSE.txt" "$PREFIX/licenses/SDL2.txt"

# SQLite: the amalgamation is generated from the source tree with its own tools (built natively,
# run through tclsh), then compiled for Windows on its own.
echo "deps/windows: sqlite" >&2
sq=$WORKDIR/sqlite-gen
mkdir -p "$sq"
(cd "$sq" && "$SRC_SQLITE/configure" --disable-tcl >"$WORKDIR/sqlite.log" 2>&1 &&
  make -j"$jobs" sqlite3.c >>"$WORKDIR/sqlite.log" 2>&1) || { tail -40 "$WORKDIR/sqlite.log" >&2; exit 1; }
# Of the options Debian builds its own library with, those that matter to a program like ours;
# loadable extensions are left out, since nothing here loads one.
sqlite_defs=(-DSQLITE_THREADSAFE=1 -DSQLITE_SECURE_DELETE -DSQLITE_OMIT_LOAD_EXTENSION
  -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_ENABLE_DBSTAT_VTAB)
"$host-gcc-posix" -O2 -fno-strict-aliasing $CFLAGS "${sqlite_defs[@]}" -c "$sq/sqlite3.c" -o "$sq/sqlite3.o"
"$host-gcc-ar-posix" rcs "$PREFIX/lib/libsqlite3.a" "$sq/sqlite3.o"
cp "$sq/sqlite3.h" "$PREFIX/include/"
version=$(cat "$SRC_SQLITE/VERSION")
cat >"$PREFIX/lib/pkgconfig/sqlite3.pc" <<PC
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SQLite
Description: SQL database engine (static, for Windows)
Version: $version
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
PC
# SQLite is in the public domain; its licence file says so.
cp "$SRC_SQLITE/LICENSE.md" "$PREFIX/licenses/SQLite.md"
