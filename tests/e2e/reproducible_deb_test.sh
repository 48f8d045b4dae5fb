#!/usr/bin/env bash
# The Debian package rebuilds byte for byte: two clones of the commit checked out here, in
# folders of different names and depths, each build it with scripts/release.sh deb, one under
# umask 022 and one under 002, both with SOURCE_DATE_EPOCH unset; the two .deb files must be the
# same bytes. When they are not, diffoscope says where (cmp and the listings where it is missing).
# (Uncommitted changes are not in the clones.) .ci/run runs it.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/fm-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# One commit for both, whatever is committed in the meantime.
rev=$(git -C "$src" rev-parse HEAD)

build() { # folder, umask: sets DEB to the package it built
  git clone -q "$src" "$1"
  git -C "$1" checkout -q --detach "$rev"
  (cd "$1" && umask "$2" && env -u SOURCE_DATE_EPOCH bash scripts/release.sh deb) >"$1.log" 2>&1 ||
    { tail -n 30 "$1.log" >&2; fail "the release build in $1 (umask $2) failed"; }
  DEB=$(ls "$1"/dist/fruit-machine_*_amd64.deb)
}
build "$work/a" 022
first=$DEB
build "$work/second/fruit-machine-again" 002
second=$DEB

if cmp -s "$first" "$second"; then
  echo "the package rebuilt byte for byte: $(basename "$first"), $(stat -c %s "$first") bytes, sha256 $(sha256sum <"$first" | cut -c1-16)"
  exit 0
fi
echo "the two builds of $(basename "$first") differ:" >&2
if command -v diffoscope >/dev/null; then
  diffoscope --text - "$first" "$second" 2>&1 | head -n 200 >&2 || true
else
  cmp "$first" "$second" >&2 || true
  for f in "$first" "$second"; do
    echo "== $f" >&2
    ar tv "$f" >&2
    dpkg-deb -c "$f" >"$f.list"
  done
  diff "$first.list" "$second.list" >&2 || true
fi
exit 1
