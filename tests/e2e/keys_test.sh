#!/usr/bin/env bash
# The board's keys on the real game under Xvfb, typed with xdotool: each key is the pointer
# event it stands for (1-8 a notch on that slot, Space/Enter a press on START, B/S on BIG/SMALL,
# M the double-click), keys with Ctrl do nothing, and the pointer the player sees stays where it
# was: the screen is the driver's state for the same events.
BUILD=$1
source "$(dirname "$0")/lib.sh"

start_display
start_game SDL_AUDIODRIVER=dummy
# The pointer rests over START (lit), the window has the keyboard.
point_at 300 570
xdotool windowfocus --sync "$GAME_WIN" 2>/dev/null || xdotool windowfocus "$GAME_WIN"
sleep 0.3
typed() { # the game's pointer events since line $1 of its log, on one line
  tail -n +"$(($1 + 1))" "$GAME_LOG" | grep -E '^(down .*|up .*|dblclick|wheel-down|cue R_[2-9])$' |
    tr '\n' ' '
}

# 3 twice (the first notch clears the table, the second stakes with slot 3's cue); Ctrl+3 and
# Ctrl+M nothing; 8 a notch on slot 8.
before=$(wc -l <"$GAME_LOG")
xdotool key --delay 80 3 3 ctrl+3 ctrl+m 8
sleep 0.5
got=$(typed "$before")
[ "$got" = "wheel-down wheel-down cue R_4 wheel-down cue R_9 " ] ||
  fail "keys 3 3 Ctrl+3 Ctrl+M 8 gave: $got"
# The screen: START still lit under the pointer, one credit each on slots 3 and 8.
expect_frame "$WORK/bets.png" mouse_x=300 mouse_y=570 credits=4998 bets=0,0,1,0,0,0,0,1
assert_screen "$WORK/bets.png" "bets by keys, the pointer still over START"

# M is the double-click (max bet), then B and S press BIG and SMALL (no win: nothing happens).
before=$(wc -l <"$GAME_LOG")
xdotool key --delay 80 m b s
sleep 0.5
got=$(typed "$before")
[ "$got" = "dblclick down 53,573 up 53,573 down 116,573 up 116,573 " ] ||
  fail "keys M B S gave: $got"
expect_frame "$WORK/max.png" mouse_x=300 mouse_y=570 credits=4206 bets=99,99,100,99,99,99,99,100
assert_screen "$WORK/max.png" "the max bet by M"

# Enter presses START: the lamp run starts.
before=$(wc -l <"$GAME_LOG")
xdotool key Return
sleep 0.3
got=$(typed "$before")
[ "$got" = "down 320,571 up 320,571 " ] || fail "Enter gave: $got"
stop_game
echo "keys test passed"
