#!/usr/bin/env bash
# Builds SDL2, SQLite, libpng and zlib for another target (windows or web) from Debian's own
# source packages, of the versions the Linux build uses, into a cache folder outside the clone.
# Prints the install prefix on stdout; everything else goes to stderr.
#
#   bash scripts/deps.sh windows|web
#
# The sources come through apt with a private source list derived from this machine's own apt
# sources (same archives, deb-src), so apt checks them against the signed archive indexes. A
# prefix is keyed by the source versions and the hashes of this script, the target's build
# script (scripts/deps/TARGET.sh) and the files that script names in lines "# input: PATH"
# (relative to the project root), and is only used once that build has finished.
# FM_DEPS_CACHE overrides the cache folder (default ~/.cache/fruit-machine).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
target=${1:-}
recipe=$here/deps/$target.sh
[ -n "$target" ] && [ -f "$recipe" ] || { echo "usage: deps.sh windows|web" >&2; exit 2; }

cache=${FM_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/fruit-machine}
mkdir -p "$cache"

# Source package name and the -dev package whose installed version we match.
declare -A dev=([libsdl2]=libsdl2-dev [sqlite3]=libsqlite3-dev [libpng1.6]=libpng-dev [zlib]=zlib1g-dev)

# A private apt setup that lists the deb-src counterparts of this machine's own sources.
apt_dir=$cache/apt
mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial"
rm -f "$apt_dir/sources/"*
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sed -e 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources/$(basename "$f")"
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] && sed -n -e 's/^deb[[:space:]]/deb-src /p' "$f" >"$apt_dir/sources/$(basename "$f")"
done
apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/sources"
  -o "Dir::State::Lists=$apt_dir/lists" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
  -o APT::Sandbox::User=root -o Debug::NoLocking=1)
# The indexes are read again at most once a day.
stamp=$apt_dir/lists/.updated
if [ -z "$(find "$stamp" -mmin -1440 2>/dev/null)" ]; then
  echo "deps: reading the source indexes" >&2
  apt-get -qq "${apt_opts[@]}" update >&2
  touch "$stamp"
fi

# The installed version when the archive still serves its source, otherwise the newest source
# of the same upstream version that it serves (a later Debian update of the same release).
src_root=$cache/src
mkdir -p "$src_root"
# A source's folder: package and version, the epoch's colon left out (make cannot take it).
src_dir() { local v=${2#*:}; echo "$src_root/$1-$v"; }
fetch() { # source package, version: downloads and unpacks it once; fails when not served
  local src=$1 v=$2 dir
  dir=$(src_dir "$1" "$2")
  [ -f "$dir/.unpacked" ] && return 0
  echo "deps: fetching $src $v" >&2
  rm -rf "$dir" "$dir.dl"
  mkdir -p "$dir" "$dir.dl"
  if ! (cd "$dir.dl" >/dev/null && apt-get -qq "${apt_opts[@]}" source --download-only "$src=$v" \
        >"$dir.log" 2>&1); then
    echo "deps: $src $v is not served here" >&2
    rm -rf "$dir" "$dir.dl" "$dir.log"
    return 1
  fi
  rm -f "$dir.log"
  dpkg-source -x "$dir.dl"/*.dsc "$dir/tree" >&2
  rm -rf "$dir.dl"
  touch "$dir/.unpacked"
}
exec 8>"$cache/.fetch.lock" # two target builds at once fetch each source once
flock 8
declare -A version
for src in "${!dev[@]}"; do
  installed=$(dpkg-query -W -f='${source:Version}' "${dev[$src]}" 2>/dev/null) ||
    { echo "deps: ${dev[$src]} is not installed (run scripts/setup.sh)" >&2; exit 1; }
  candidates=$( { echo "$installed"
    apt-cache "${apt_opts[@]}" showsrc "$src" | sed -n "/^Package: $src\$/,/^\$/s/^Version: //p" |
      while read -r v; do [ "${v%-*}" = "${installed%-*}" ] && echo "$v"; done |
      sort -u | sort -r -V; } | awk '!seen[$0]++')
  for v in $candidates; do # one fetched before wins, so a later run asks for nothing
    [ -f "$(src_dir "$src" "$v")/.unpacked" ] && { version[$src]=$v; break; }
  done
  [ -n "${version[$src]:-}" ] && continue
  for v in $candidates; do
    if fetch "$src" "$v"; then version[$src]=$v; break; fi
  done
  [ -n "${version[$src]:-}" ] || { echo "deps: no source of $src $installed could be fetched" >&2; exit 1; }
done

flock -u 8

inputs=()
while read -r f; do
  [ -f "$here/../$f" ] || { echo "deps: $recipe names a missing input $f" >&2; exit 1; }
  inputs+=("$here/../$f")
done < <(sed -n 's/^# input: *//p' "$recipe")
key=$( { for src in $(printf '%s\n' "${!version[@]}" | sort); do echo "$src=${version[$src]}"; done
         sha256sum "$0" "$recipe" "${inputs[@]}" | cut -d' ' -f1; } | sha256sum | cut -c1-16)
prefix=$cache/$target-$key
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

echo "deps: building for $target into $prefix (once; later builds reuse it)" >&2
rm -rf "$prefix" "$prefix.work"
mkdir -p "$prefix.work"
export PREFIX=$prefix WORKDIR=$prefix.work
export SRC_SDL2=$(src_dir libsdl2 "${version[libsdl2]}")/tree
export SRC_SQLITE=$(src_dir sqlite3 "${version[sqlite3]}")/tree
export SRC_PNG=$(src_dir libpng1.6 "${version[libpng1.6]}")/tree
export SRC_ZLIB=$(src_dir zlib "${version[zlib]}")/tree
bash "$recipe" >&2
rm -rf "$prefix.work"
touch "$prefix/.complete"
echo "$prefix"
