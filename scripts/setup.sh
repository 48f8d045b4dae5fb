#!/usr/bin/env bash
# Installs the Debian packages a purpose needs, when they are missing: one list for each purpose,
# all of them here. Runs as root, or through sudo when it is there; where neither can install
# them (no root, no sudo, no network), one line names the packages and the command that would.
#
#   bash scripts/setup.sh play       # build the game and play it (scripts/play.sh)
#   bash scripts/setup.sh test       # play, and everything the Linux tests run (scripts/test.sh)
#   bash scripts/setup.sh sanitize   # test, and clang with its sanitizer run-times (.ci/run, fuzz.sh)
#   bash scripts/setup.sh package    # the Debian package and its checks (scripts/release.sh deb)
#   bash scripts/setup.sh windows    # the Windows cross build and its tests under Wine
#   bash scripts/setup.sh web        # the browser build and its tests in headless chromium
#   bash scripts/setup.sh bench      # the benchmarks in bench/
#   bash scripts/setup.sh all        # every list (.ci/run)
# Several purposes may be named at once; without one, `play`.
set -euo pipefail

# The lists. A purpose's packages are its own list and those of the purposes it builds on
# (`base`): every build of the game needs the native build of its asset builders.
declare -A list base
list[play]="g++ make cmake pkg-config
  libsdl2-dev libasound2-dev libsqlite3-dev libpng-dev libx11-dev
  libfreetype-dev librsvg2-dev fonts-dejavu-core"
base[play]=""
# GoogleTest; the real window under Xvfb with a window manager, driven by xdotool and looked at
# with ImageMagick and the X11 tools; the cursor probe's XFIXES; the archive's sqlite3 shell;
# the install test's AppStream and man checks; script(1) and the like from util-linux; valgrind
# for the tests that run the game under it; node's test runner for the bad-input cases.
list[test]="libgtest-dev libgmock-dev libxfixes-dev
  xvfb xfonts-base xdotool x11-utils imagemagick openbox wmctrl sqlite3
  appstream man-db util-linux valgrind nodejs"
base[test]="play"
list[sanitize]="clang libclang-rt-14-dev"
base[sanitize]="test"
# Debian's build tools (build-essential: dpkg-dev's build flags and dpkg-shlibdeps), the
# package's checks (lintian, appstream, man) and the reproducibility check's comparison. A
# player's build needs none of them: build-essential's Perl alone is some 50 MiB.
list[package]="build-essential dpkg-dev lintian appstream man-db file diffoscope-minimal"
base[package]="play"
# The cross compiler and Debian's GoogleTest sources; the libraries' SQLite amalgamation is made
# with tclsh; the zip; the tests run under Wine with the Linux tests' display and tools.
list[windows]="g++-mingw-w64-x86-64-posix wine wine64 tcl zip libgtest-dev dpkg-dev"
base[windows]="test"
# The browser's: emscripten, the tests' browsers, tclsh for SQLite's amalgamation, and gzip's
# neighbour brotli for the page's precompressed files.
list[web]="emscripten nodejs ninja-build chromium firefox-esr tcl zip libgtest-dev dpkg-dev brotli"
base[web]="play"
# hyperfine and GNU time for the figures, Google Benchmark, debootstrap for the fresh-system
# figures (bench/fresh_setup.sh).
list[bench]="hyperfine time libbenchmark-dev debootstrap"
base[bench]="play"
# The browser tests' npm: Debian's, unless the installed node brings its own.
command -v npm >/dev/null || list[web]+=" npm"

[ $# -gt 0 ] || set -- play
wanted=()
add() { # purpose: its list and the lists it builds on
  local p=$1 b
  [ -n "${list[$p]+set}" ] || {
    echo "setup: no list '$p' (lists: ${!list[*]} all)" >&2
    exit 2
  }
  for b in ${base[$p]}; do add "$b"; done
  # shellcheck disable=SC2206 # the lists are words
  wanted+=(${list[$p]})
}
for purpose; do
  if [ "$purpose" = all ]; then
    for p in "${!list[@]}"; do add "$p"; done
  else
    add "$purpose"
  fi
done

missing=()
declare -A seen
for p in "${wanted[@]}"; do
  [ -z "${seen[$p]:-}" ] || continue
  seen[$p]=1
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

command="apt-get install --no-install-recommends ${missing[*]}"
[ "$(id -u)" -eq 0 ] || command="sudo $command"
cannot() { # reason
  echo "setup: $1; missing Debian packages: ${missing[*]}; install them with: $command" >&2
  exit 1
}
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || cannot "not root and no sudo"
  sudo=(sudo)
fi
echo "setup: installing ${missing[*]}" >&2
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# apt's own lines are kept for when it fails: its last error says why.
why() { grep -E '^(E|Err|W):' "$log" | tail -n1 | cut -c1-200; }
"${sudo[@]}" apt-get update -qq >"$log" 2>&1 || cannot "apt-get update failed ($(why))"
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
  "${missing[@]}" >"$log" 2>&1 || cannot "apt-get install failed ($(why))"
