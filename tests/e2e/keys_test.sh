#!/usr/bin/env bash
# The board's keys on the real game under Xvfb, typed with xdotool: each key is the pointer
# event it stands for (1-8 a notch on that slot, Space/Enter a press on START, B/S on BIG/SMALL,
# M the double-click), keys with Ctrl do nothing, and the pointer the player sees stays where it
# was: the screen is the driver's state for the same events. The keys of every layout are
# recorded as a session, whose headless replay stakes what the keys did.
BUILD=$1
source "$(dirname "$0")/lib.sh"

start_display
GAME_CMD+=(--record "$(game_path "$WORK/keys.session")")
start_game SDL_AUDIODRIVER=dummy
# The pointer rests over START (lit), the window has the keyboard.
point_at 300 570
xdotool windowfocus --sync "$GAME_WIN" 2>/dev/null || xdotool windowfocus "$GAME_WIN"
sleep 0.3
typed() { # the game's pointer events since line $1 of its log, on one line
  tail -n +"$(($1 + 1))" "$GAME_LOG" | grep -E '^(down .*|up .*|dblclick|wheel-down|cue R_[2-9])$' |
    tr '\n' ' '
}

# Types the keys (xdotool's names) and checks that the game's pointer events since then are
# `expected`, waiting up to five seconds for them.
keys_give() {
  local expected=$1 before got=""
  shift
  before=$(wc -l <"$GAME_LOG")
  xdotool key --delay 80 "$@"
  for _ in $(seq 50); do
    sleep 0.1
    got=$(typed "$before")
    [ "$got" = "$expected" ] && return 0
  done
  fail "keys $* gave: $got"
}

# 3 twice (the first notch clears the table, the second stakes with slot 3's cue); Ctrl+3 and
# Ctrl+M nothing; 8 a notch on slot 8.
keys_give "wheel-down wheel-down cue R_4 wheel-down cue R_9 " 3 3 ctrl+3 ctrl+m 8
# The screen: START still lit under the pointer, one credit each on slots 3 and 8.
expect_frame "$WORK/bets.png" mouse_x=300 mouse_y=570 credits=4998 bets=0,0,1,0,0,0,0,1
assert_screen "$WORK/bets.png" "bets by keys, the pointer still over START"

# M is the double-click (max bet), then B and S press BIG and SMALL (no win: nothing happens).
keys_give "dblclick down 53,573 up 53,573 down 116,573 up 116,573 " m b s
expect_frame "$WORK/max.png" mouse_x=300 mouse_y=570 credits=4206 bets=99,99,100,99,99,99,99,100
assert_screen "$WORK/max.png" "the max bet by M"

# Enter presses START: the lamp run starts, and the other layouts' keys come once it has settled.
keys_give "down 320,571 up 320,571 " Return
sleep 7

# Other layouts, as the X server maps its keys (the keys typed by the symbols they type): a
# French keyboard's top row types & and é unshifted, and its M sits where a US keyboard has the
# semicolon; Dvorak's B sits on the US N and its S on the US semicolon; Colemak's S on the US D.
layout() {
  setxkbmap -display "$DISPLAY" "$@" 2>/dev/null || fail "setxkbmap $* failed"
  sleep 0.3
}
layout fr
keys_give "wheel-down wheel-down cue R_3 dblclick " ampersand eacute m
layout us dvorak
keys_give "down 53,573 up 53,573 down 116,573 up 116,573 dblclick " b s m
layout us colemak
keys_give "down 116,573 up 116,573 wheel-down " s 1
layout us
stop_game

# The session of those keys: its replay by this machine's build says the same stakes: slots 3
# and 8, the max bet on top of them, and after the lamp run the French keyboard's notches (the
# first clears the table, é stakes on slot 2) and its M's max bet.
session=$WORK/keys.session
[ -s "$session" ] || fail "the game wrote no session"
[ -n "${SESSION_KEEP:-}" ] && cp "$session" "$SESSION_KEEP"  # a fixture in the making
"$TOOLS/fruit-machine" --replay "$session" --headless >"$WORK/keys.replay" 2>"$WORK/keys.err" ||
  fail "the keys' session did not replay: $(cat "$WORK/keys.err")"
for said in "Bets slot 3 1; win 0, credits 4999" "Bets slot 8 1; win 0, credits 4998" \
  "Bets slot 1 99, slot 2 99, slot 3 100, slot 4 99, slot 5 99, slot 6 99, slot 7 99, slot 8 100;" \
  "Bets slot 2 1; win 0," "Bets slot 1 99, slot 2 100, slot 3 99, slot 4 99, slot 5 99, slot 6 99,"; do
  grep -qF "news $said" "$WORK/keys.replay" || fail "the replay of the keys did not say: $said"
done
echo "keys test passed"
