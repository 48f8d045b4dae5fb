#!/usr/bin/env bash
# The Debian package as a player meets it: apt-get installs it (pulling in nothing unexpected),
# the game starts from its menu entry and from a terminal in a fresh empty folder as an
# ordinary user, shows the board and leaves the folder empty; a folder holding an archive of
# its own plays with that one; it writes nothing into a fresh home or runtime folder; man finds
# the page; a purge leaves no file of the package.
#
#   bash tests/e2e/deb_install_test.sh BUILD DEB
#
# It installs and removes a system package, so it runs only as root with CI=true (.ci/run runs
# it after scripts/release.sh); BUILD gives board-frame and asdb for the expected frames.
set -euo pipefail
if [ "$(id -u)" -ne 0 ] || [ "${CI:-}" != true ]; then
  echo "deb_install_test: installs a system package; runs only as root with CI=true" >&2
  exit 2
fi
BUILD=$(cd "$1" && pwd)
DEB=$(realpath "$2")
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/installed_lib.sh"

PACKAGE=fruit-machine
# What the game links against, so what the package may depend on: dpkg-shlibdeps computes the
# versions, these are the names.
EXPECTED_DEPENDS="libasound2 libc6 libgcc-s1 libpng16-16 libsdl2-2.0-0 libsqlite3-0 libstdc++6 libx11-6"
export LC_ALL=C

dpkg-query -W "$PACKAGE" >/dev/null 2>&1 && fail "$PACKAGE is installed already; remove it first"
apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 "$@"
}
installed_here=0
purge() {
  [ "$installed_here" = 1 ] && apt_get remove --purge -y -qq "$PACKAGE" >/dev/null 2>&1 || true
}
trap 'purge; cleanup' EXIT

# ---- The install pulls in nothing unexpected -----------------------------------------------

depends=$(dpkg-deb -f "$DEB" Depends)
names=$(tr ',' '\n' <<<"$depends" | sed -E 's/^ *([^ (]+).*/\1/' | sort | tr '\n' ' ')
[ "$names" = "$EXPECTED_DEPENDS " ] ||
  fail "the package depends on '$names', not on what the game links: '$EXPECTED_DEPENDS'"
# Whatever apt would install must be the package or something its dependencies need; it must
# remove, replace or upgrade nothing.
closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
  --no-replaces --no-enhances $EXPECTED_DEPENDS | grep -v '^ ' | sort -u)
plan=$(apt_get install -s "$DEB" 2>&1) || fail "apt-get install -s failed: $plan"
while read -r verb pkg _; do
  case $verb in
    Inst) [ "$pkg" = "$PACKAGE" ] || grep -qx "$pkg" <<<"$closure" ||
            fail "installing the package would also install $pkg, which its dependencies do not need" ;;
    Remv | Purg) fail "installing the package would remove $pkg" ;;
  esac
done < <(grep -E '^(Inst|Remv|Purg) ' <<<"$plan")
grep -q "^Inst $PACKAGE " <<<"$plan" || fail "apt-get would not install $PACKAGE: $plan"
echo "apt would install: $(grep '^Inst ' <<<"$plan" | awk '{print $2}' | tr '\n' ' ')"

# ---- Install -------------------------------------------------------------------------------

# Every path the package holds, and which of them were there before (shared folders): after
# the purge, none of the others may be left.
mapfile -t contents < <(dpkg-deb -c "$DEB" | awk '{print $6}' | sed -E 's|^\./?|/|; s|/$||' | grep -v '^/$')
[ ${#contents[@]} -gt 0 ] || fail "cannot list the package's contents"
new_paths=()
for f in "${contents[@]}"; do
  [ -e "$f" ] || new_paths+=("$f")
done

installed_here=1
said=$(apt_get install -y -qq "$DEB" 2>&1) || fail "apt-get install failed: $said"
listed=$(dpkg -L "$PACKAGE" | grep -v '^/\.$' | sort)
[ "$listed" = "$(printf '%s\n' "${contents[@]}" | sort)" ] ||
  fail "dpkg -L lists other paths than the package holds: $(diff <(echo "$listed") <(printf '%s\n' "${contents[@]}" | sort) | head -c 600)"
game=/usr/games/fruit-machine
archive=/usr/share/games/fruit-machine/res.asdb
entry=/usr/share/applications/fruit-machine.desktop
for f in "$game" "$archive" "$entry" /usr/share/doc/fruit-machine/copyright; do
  [ -f "$f" ] || fail "the package did not install $f"
done

page=$(man -w 6 fruit-machine 2>&1) || fail "man -w 6 fruit-machine finds no page: $page"
[ "$page" = /usr/share/man/man6/fruit-machine.6.gz ] || fail "man -w 6 fruit-machine finds $page"

# ---- The game as an ordinary user ----------------------------------------------------------

start_display
chmod 711 "$WORK"
AS_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
USER_ENV=(HOME=/nonexistent PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games)
user_folder() {
  mkdir "$WORK/$1"
  chown nobody:nogroup "$WORK/$1"
  echo "$WORK/$1"
}
FRAME_ARCHIVE=$archive expect_frame "$WORK/start.png"

read -ra words <<<"$(desktop_exec "$entry")"
[ "${words[*]}" = "$game" ] || fail "the menu entry runs '${words[*]}', not $game"
play_installed "started from the menu" "$(user_folder menu)" "$WORK/start.png" "${USER_ENV[@]}" \
  -- "${AS_USER[@]}" "${words[@]}"
# A fresh account's home and runtime folders: the game itself writes into neither (with the
# sound off: the sound server's own folders there are not the game's, docs/DECISIONS.md).
home=$(user_folder home)
runtime=$(user_folder runtime)
chmod 700 "$runtime"
play_installed "started from a terminal" "$(user_folder terminal)" "$WORK/start.png" \
  "${USER_ENV[@]}" HOME="$home" XDG_RUNTIME_DIR="$runtime" -- "${AS_USER[@]}" fruit-machine
for d in "$home" "$runtime"; do
  written=$(find "$d" -mindepth 1 | head -n 20)
  [ -z "$written" ] || fail "the game wrote into the fresh $(basename "$d") folder: $written"
done

# A folder with an archive of its own, whose board is blue: that one is drawn.
convert -size 400x600 "xc:#0000ff" "png24:$WORK/blue.png"
other=$(user_folder own-archive)/res.asdb
said=$("$BUILD/asdb" add "$other" image 23ok1.image "$WORK/blue.png" 2>&1) || fail "asdb add: $said"
# Then every record of the installed archive, in order (its board follows, found second).
while IFS=$'\t' read -r _ kind key _; do
  "$BUILD/asdb" extract "$archive" "$key" "$WORK/part" || fail "cannot extract $key"
  said=$("$BUILD/asdb" add "$other" "$kind" "$key" "$WORK/part" 2>&1) || fail "asdb add: $said"
done < <("$BUILD/asdb" list "$archive")
chown nobody:nogroup "$other"
FRAME_ARCHIVE=$other expect_frame "$WORK/own.png"
[ "$(pixel_diff "$WORK/own.png" "$WORK/start.png")" != 0 ] ||
  fail "the other archive's board looks like the installed one; the case would prove nothing"
play_installed "a folder with its own archive" "$(dirname "$other")" "$WORK/own.png" \
  "${USER_ENV[@]}" -- "${AS_USER[@]}" fruit-machine

# ---- Purge ---------------------------------------------------------------------------------

said=$(apt_get remove --purge -y -qq "$PACKAGE" 2>&1) || fail "apt-get remove --purge failed: $said"
installed_here=0
dpkg-query -W -f='${Status}' "$PACKAGE" 2>/dev/null | grep -q installed &&
  fail "$PACKAGE is still installed after the purge"
left=()
for f in "${new_paths[@]}"; do
  [ -e "$f" ] && left+=("$f")
done
[ ${#left[@]} -eq 0 ] || fail "the purge left behind: ${left[*]}"
echo "deb install test passed"
