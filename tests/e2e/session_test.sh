#!/usr/bin/env bash
# A session recorded while a player works the real game under Xvfb (the wheel, keys, clicks, a
# lamp run and a double-up, typed with xdotool) replays exactly: the headless replay's cues and
# ticks are the game's own, in order, the Linux build's replay of the same file says the same,
# and the game replaying it on screen plays the same cues and ticks.
BUILD=$1
source "$(dirname "$0")/lib.sh"

start_display
GAME_CMD+=(--record "$(game_path "$WORK/play.session")")
start_game SDL_AUDIODRIVER=dummy
xdotool windowfocus --sync "$GAME_WIN" 2>/dev/null || xdotool windowfocus "$GAME_WIN"
sleep 0.3
# The wheel on slot 8 (the first notch clears the table), keys on slot 3, START; the lamp run
# goes on while the mouse moves about; then BIG, and the max bet by a double-click.
point_at 364 519
for _ in 1 2 3 4 5; do
  xdotool click 5
  sleep 0.05
done
xdotool key --delay 60 3 3 KP_8
point_at 320 571
xdotool click 1
for x in 100 200 300 399; do
  point_at "$x" 300
  sleep 0.2
done
sleep 7
point_at 53 573
xdotool click 3
sleep 3
xdotool key s
sleep 3
point_at 200 30
xdotool click --repeat 2 --delay 80 1
sleep 0.5
stop_game

session=$WORK/play.session
[ -s "$session" ] || fail "the game wrote no session"
[ -n "${SESSION_KEEP:-}" ] && cp "$session" "$SESSION_KEEP"  # a fixture in the making
grep -q '^fruit-machine session 1$' "$session" || fail "the session has no header: $(head -2 "$session")"
grep -q ' tick 1 ' "$session" || fail "the session recorded no lamp run"

# The replay, by the program under test and by this machine's own build.
replay() { # PATH PROGRAM...: the replay's output of the session at PATH, or a failure
  local file=$1
  shift
  "$@" --replay "$file" --headless >"$WORK/replay.out" 2>"$WORK/replay.err" ||
    fail "$1 did not replay the session: $(cat "$WORK/replay.err")"
  tr -d '\r' <"$WORK/replay.out"
}
game_cmd=()
for word in "${GAME_CMD[@]}"; do
  [ "$word" = --record ] && break
  game_cmd+=("$word")
done
by_game=$(replay "$(game_path "$session")" "${game_cmd[@]}")
by_linux=$(replay "$session" "$TOOLS/fruit-machine")
[ "$by_game" = "$by_linux" ] ||
  fail "the same session replays differently here and on Linux: $(diff <(echo "$by_game") <(echo "$by_linux") | head -5)"

# What the game did, from its trace: the cues it asked for and the ticks it delivered, in order.
played=$(grep -E '^cue R_[0-9]+$' "$GAME_LOG" | sed 's/^cue //' | tr '\n' ' ')
replayed=$(echo "$by_game" | awk '$2 == "cue" { printf "%s ", $3 }')
[ "$played" = "$replayed" ] || fail "the replay's cues differ from the game's:
game:   $played
replay: $replayed"
ticks=$(grep -cE '^tick Timer[12] ' "$GAME_LOG")
replayed_ticks=$(echo "$by_game" | grep -cE '^[0-9]+ tick Timer[12]$')
[ "$ticks" = "$replayed_ticks" ] || fail "the game delivered $ticks ticks, the replay $replayed_ticks"
[ "$ticks" -gt 20 ] || fail "only $ticks ticks: the lamp run did not happen"
echo "$by_game" | grep -q ' news Lamp [0-9]* stops' || fail "the replay said no lamp run's end"

# The game replays it on screen at its recorded pace, the player's input ignored meanwhile.
GAME_CMD=("${game_cmd[@]}" --replay "$(game_path "$session")")
GAME_LOG="$WORK/replay-game.log"
start_game SDL_AUDIODRIVER=dummy
point_at 320 571
xdotool click 1  # a press of START by the onlooker: no part of the replay
for _ in $(seq 400); do
  grep -q '^replay ended$' "$GAME_LOG" && break
  sleep 0.1
done
grep -q '^replay ended$' "$GAME_LOG" || fail "the replay on screen did not end"
on_screen=$(grep -E '^cue R_[0-9]+$' "$GAME_LOG" | sed 's/^cue //' | tr '\n' ' ')
[ "$on_screen" = "$played" ] || fail "the replay on screen played other cues:
game:      $played
on screen: $on_screen"
[ "$(grep -cE '^tick Timer[12] ' "$GAME_LOG")" = "$ticks" ] || fail "the replay on screen ticked otherwise"
stop_game
echo "session test passed ($ticks ticks, $(echo "$played" | wc -w) cues)"
