#!/usr/bin/env bash
# The window's frame under a real window manager (openbox, started here): the frame the window
# asks for in its Motif hints, and resizing, maximising and full screen refused. Under Wine the
# hints are Wine's translation of the Windows frame (caption, window menu and close; no
# minimise or maximise box, no resizing border), so the same line checks both.
BUILD=$1
source "$(dirname "$0")/lib.sh"

command -v openbox >/dev/null || fail "openbox is not installed (scripts/setup.sh test installs it)"
start_display
WM_PID=""
stop_wm() {
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
  cleanup
}
trap stop_wm EXIT
# openbox, up within five seconds; it is started once more if not (as run_case does, lib.sh).
start_wm() {
  openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
  WM_PID=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  return 1
}
if ! start_wm; then
  note "openbox did not start ($(cat "$WORK/openbox.log")); once more"
  kill "$WM_PID" 2>/dev/null || true
  start_wm || fail "openbox did not start: $(cat "$WORK/openbox.log")"
fi

start_game SDL_AUDIODRIVER=dummy

size() { xwininfo -id "$GAME_WIN" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
net_state() { xprop -id "$GAME_WIN" _NET_WM_STATE; }

# The hints: functions move and close only; decorations border, title and the menu (close).
hints=$(xprop -id "$GAME_WIN" _MOTIF_WM_HINTS)
[ "$hints" = "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x24, 0x1a, 0x0, 0x0" ] ||
  fail "the window's Motif hints are not a dialog frame (move and close; border, title, menu): $hints"

# Windows keeps the program's icon for the taskbar and Alt+Tab (Wine hands it on as
# _NET_WM_ICON), though its dialog frame shows none in the caption.
if [ "$GAME_OS" = windows ]; then
  xprop -id "$GAME_WIN" _NET_WM_ICON | grep -q 'Icon (' ||
    fail "the window has no icon for the taskbar: $(xprop -id "$GAME_WIN" _NET_WM_ICON | head -c 200)"
fi

# What openbox then offers: moving and closing, never resizing or maximising.
actions=$(xprop -id "$GAME_WIN" _NET_WM_ALLOWED_ACTIONS)
for a in _NET_WM_ACTION_MOVE _NET_WM_ACTION_CLOSE; do
  grep -q "$a" <<<"$actions" || fail "the window manager does not offer $a: $actions"
done
for a in _NET_WM_ACTION_RESIZE _NET_WM_ACTION_MAXIMIZE_HORZ _NET_WM_ACTION_MAXIMIZE_VERT; do
  grep -q "$a\b" <<<"$actions" && fail "the window manager offers $a: $actions"
done
[ "$(size)" = 400x600 ] || fail "the client area is $(size) under the window manager"

# Requests a player (or a desktop shortcut) can make; each must leave the window as it was.
requests=(
  "resize|xdotool windowsize $GAME_WIN 640 700"
  "full screen|wmctrl -i -r $GAME_WIN -b add,fullscreen"
  "maximise|wmctrl -i -r $GAME_WIN -b add,maximized_vert,maximized_horz"
)
for r in "${requests[@]}"; do
  IFS='|' read -r what cmd <<<"$r"
  $cmd
  sleep 0.5
  [ "$(size)" = 400x600 ] || fail "$what: the client area became $(size)"
  state=$(net_state)
  if grep -qE 'FULLSCREEN|MAXIMIZED' <<<"$state"; then
    # Wine leaves the X window's state to the window manager; Windows itself has no such
    # request, and the client area above kept its size.
    [ "$GAME_OS" = windows ] && note "Wine: $what leaves the X state at $state" ||
      fail "$what: the window was left in $state"
  fi
done
# The board is still drawn whole after all that.
expect_frame "$WORK/start.png"
assert_screen "$WORK/start.png" "the board after the refused requests"

stop_game
[ "$GAME_STATUS" = 0 ] || fail "the game ended with status $GAME_STATUS"
echo "window frame test passed"
