#!/usr/bin/env bash
# Installs the build under a scratch prefix and starts the game the way a desktop menu does:
# from the entry's Exec, in the entry's Path. The game must find its artwork and show a frame.
BUILD=$1
source "$(dirname "$0")/lib.sh"

prefix="$WORK/prefix"
cmake --install "$BUILD" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
entry="$prefix/share/applications/fruit-machine.desktop"
for f in "$prefix/bin/fruit-machine" "$prefix/share/fruit-machine/res.asdb" "$entry" \
         "$prefix/share/icons/hicolor/64x64/apps/fruit-machine.png"; do
  [ -f "$f" ] || fail "not installed: $f"
done
exec_line=$(sed -n 's/^Exec=//p' "$entry")
path_line=$(sed -n 's/^Path=//p' "$entry")
[ "$exec_line" = "$prefix/bin/fruit-machine" ] || fail "the entry runs '$exec_line'"
[ "$path_line" = "$prefix/share/fruit-machine" ] || fail "the entry starts in '$path_line'"

start_display
status=0
(cd "$path_line" && SDL_AUDIODRIVER=dummy FRUIT_MACHINE_QUIT_AFTER_FRAMES=1 timeout 30 "$exec_line") \
  2>"$WORK/stderr" || status=$?
[ "$status" = 0 ] || fail "the installed game ended with status $status: $(cat "$WORK/stderr")"
echo "install test passed"
