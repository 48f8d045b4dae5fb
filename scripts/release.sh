#!/usr/bin/env bash
# Builds the release artefacts into dist/, one function for each. Every artefact comes from
# the project's install rules, in a release build folder of its own.
#
#   bash scripts/release.sh           # every artefact
#   bash scripts/release.sh deb       # only those named (deb, web, windows)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/release/build_info.sh
release_reproducible
DIST=$PWD/dist
mkdir -p "$DIST"

# dist/fruit-machine_<version>_amd64.deb: built with Debian's own compiler and linker flags
# (hardening included), stripped as dh_strip strips, its dependencies computed by
# dpkg-shlibdeps, and checked by lintian, which must have nothing to say, not even at the
# pedantic, informational and experimental levels (docs/DECISIONS.md). The same commit gives the
# same bytes: times from SOURCE_DATE_EPOCH, modes from the umask set above (tests: .ci/run).
release_deb() {
  bash scripts/setup.sh package
  local dir=${DEB_BUILD_DIR:-build-deb}
  local cppflags cflags cxxflags ldflags
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  cppflags=$(dpkg-buildflags --get CPPFLAGS)
  cflags="$(dpkg-buildflags --get CFLAGS) $cppflags"
  cxxflags="$(dpkg-buildflags --get CXXFLAGS) $cppflags"
  ldflags=$(dpkg-buildflags --get LDFLAGS)
  # Build type None: the flags are exactly Debian's (-O2), as its own packages are built.
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr -DFM_TESTS=OFF \
    -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    >/dev/null
  # Only what the package holds: the tests and benchmarks are not built here.
  cmake --build "$dir" -j"$(nproc)" --target fruit-machine desktop_files doc_files
  rm -f "$DIST"/fruit-machine_*.deb
  (cd "$dir" && cpack -G DEB >/dev/null)
  local deb
  deb=$(ls "$DIST"/fruit-machine_*.deb)
  echo "release: $deb"
  local said status=0
  # (Its one line about running as root is about the builder, not the package.)
  said=$(lintian --pedantic --display-info --display-experimental \
    --fail-on error,warning,info,pedantic,experimental "$deb" 2>&1) || status=$?
  said=$(grep -vx 'running with root privileges is not recommended!' <<<"$said" || true)
  if [ -n "$said" ] || [ "$status" != 0 ]; then
    echo "release: lintian has something to say about $deb (status $status):" >&2
    echo "$said" >&2
    exit 1
  fi
}

# dist/fruit-machine-<version>-web/ and its zip: the static page (scripts/release/web.sh).
release_web() {
  bash scripts/release/web.sh
}

# dist/fruit-machine-<version>-win64.zip: the Windows program (scripts/release/windows.sh).
release_windows() {
  bash scripts/release/windows.sh
}

# Without names, every artefact: each function release_NAME above makes one.
if [ $# -eq 0 ]; then
  mapfile -t all < <(declare -F | awk '$3 ~ /^release_/ {print substr($3, 9)}')
  set -- "${all[@]}"
fi
for artefact; do
  "release_$artefact"
done
