#!/usr/bin/env bash
# Installs the build under a scratch prefix with cmake --install and checks what a desktop gets
# (entry, icons, AppStream metadata, manual page), then starts the game the way a desktop menu
# does, from the entry's Exec in a fresh empty folder: it must find its installed artwork, show
# the board and leave the folder empty.
BUILD=$(cd "$1" && pwd)
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/installed_lib.sh"

prefix="$WORK/prefix"
cmake --install "$BUILD" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
entry="$prefix/share/applications/fruit-machine.desktop"
archive="$prefix/share/games/fruit-machine/res.asdb"
for f in "$prefix/games/fruit-machine" "$archive" "$entry" \
         "$prefix/share/icons/hicolor/"{48x48,64x64,128x128,256x256}/apps/fruit-machine.png \
         "$prefix/share/icons/hicolor/scalable/apps/fruit-machine.svg" \
         "$prefix/share/metainfo/org.example.fruit_machine.metainfo.xml" \
         "$prefix/share/man/man6/fruit-machine.6.gz" \
         "$prefix/share/doc/fruit-machine/copyright" "$prefix/share/doc/fruit-machine/changelog.gz"; do
  [ -f "$f" ] || fail "not installed: $f"
done
for size in 48 64 128 256; do
  got=$(identify -format '%wx%h' "$prefix/share/icons/hicolor/${size}x${size}/apps/fruit-machine.png")
  [ "$got" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
done
said=$(appstreamcli validate --no-net "$prefix/share/metainfo/org.example.fruit_machine.metainfo.xml" 2>&1) ||
  fail "the AppStream metadata does not validate: $said"
said=$(man --warnings -l "$prefix/share/man/man6/fruit-machine.6.gz" 2>&1 >/dev/null)
[ -z "$said" ] || fail "the manual page has faults: $said"

exec_line=$(desktop_exec "$entry")
[ "$exec_line" = "$prefix/games/fruit-machine" ] || fail "the entry runs '$exec_line'"
! grep -q '^Path=' "$entry" || fail "the entry still sets a working folder: $(grep '^Path=' "$entry")"

start_display
FRAME_ARCHIVE=$archive expect_frame "$WORK/start.png"
mkdir "$WORK/home"
read -ra words <<<"$exec_line"
play_installed "started from the menu" "$WORK/home" "$WORK/start.png" -- "${words[@]}"
# An archive in the working folder is the one read, even a broken one: it is reported, and the
# installed one does not stand in for it.
mkdir "$WORK/broken"
: >"$WORK/broken/res.asdb"
status=0
# (no display for this run: the message box would wait for a click)
(cd "$WORK/broken" && exec env -u DISPLAY timeout 20 "${words[@]}") 2>"$WORK/broken.err" ||
  status=$?
[ "$status" = 1 ] || fail "with an empty res.asdb in its folder the game ended with status $status"
grep -Fqx "fruit-machine: $WORK/broken/res.asdb: is empty (0 bytes), not a fruit-machine archive; it is left as it is" \
  "$WORK/broken.err" || fail "the empty res.asdb in the working folder was not reported: $(cat "$WORK/broken.err")"
echo "install test passed"
