#!/usr/bin/env bash
# The Windows program started as Windows players start it, under Wine (tests/e2e/under_wine.sh,
# 96 dots an inch):
# - unzipped into a folder with a space and umlauts and started in other folders (the drive's
#   root, the profile folder as the Run box has it, the Windows folder, as a shortcut whose
#   "Start in" is elsewhere does): it finds res.asdb beside itself, shows the board and makes
#   nothing anywhere;
# - with no archive beside it nor in the working folder: the message names both places in
#   Windows terms;
# - typed at a prompt without redirection (--version, a refused option): the line reaches the
#   prompt's console, which a windowed program has no stream to;
# - in Wine's virtual desktop, where Windows' own move loop runs while the title bar is held:
#   the lamp run's ticks go on during the hold.
BUILD=$1
source "$(dirname "$0")/lib.sh"
[ "$GAME_OS" = windows ] || fail "this test is for the Windows build under Wine (under_wine.sh)"
[ "$SCALE" = 1 ] || fail "this test runs at 96 dots an inch"
: "${WINEPREFIX:?under_wine.sh sets the Wine prefix}"

# The folder it was unzipped to: a space and letters beyond ASCII in its name.
app="$WORK/Spiele/Fr$(printf '\xc3\xbc')chte Automat"
mkdir -p "$app"
cp "$BUILD/fruit-machine.exe" "$BUILD/res.asdb" "$app/"
exe=$(game_path "$app/fruit-machine.exe")
GAME_CMD=(wine "$exe")
drive_c=$WINEPREFIX/drive_c
profile=$(find "$drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n1)
[ -d "$profile" ] || fail "no profile folder in $drive_c/users"

# A folder of the prefix's drive C: as Windows names it.
win_name() {
  local p=$1
  if [[ $p == "$drive_c" || $p == "$drive_c"/* ]]; then
    p=${p#"$drive_c"}
    p=${p:-/}
    echo "C:${p//\//\\}"
  else
    game_path "$p"
  fi
}

# What a folder holds: names, types and the bytes of every file.
listing() {
  (cd "$1" && find . -maxdepth 1 -printf '%y %p\n' | LC_ALL=C sort &&
    find . -maxdepth 1 -type f -exec md5sum {} + | LC_ALL=C sort)
}

start_display
expect_frame "$WORK/start.png"

# ---- Started in another folder: the archive beside the program, nothing made -------------------
for start_in in "$drive_c" "$profile" "$drive_c/windows"; do
  where=$(win_name "$start_in")
  [ ! -e "$start_in/res.asdb" ] || fail "$where already holds a res.asdb"
  before_here=$(listing "$start_in")
  before_app=$(listing "$app")
  GAME_LOG=$WORK/started-in.log
  start_game_in "$start_in" FRUIT_MACHINE_TRACE=1 SDL_AUDIODRIVER=dummy ||
    fail "started in $where: no window captioned Form1 appeared"
  assert_screen "$WORK/start.png" "started in $where: the first frame"
  stop_game
  [ "$GAME_STATUS" = 0 ] || fail "started in $where: the game ended with status $GAME_STATUS"
  [ ! -e "$start_in/res.asdb" ] || fail "started in $where: it made $where\\res.asdb"
  [ "$(listing "$start_in")" = "$before_here" ] || fail "started in $where: the folder changed"
  [ "$(listing "$app")" = "$before_app" ] || fail "started in $where: the program's folder changed"
  echo "started in $where: the board from the archive beside the program, nothing made"
done
unset GAME_LOG

# ---- Typed at a prompt: the command line's lines reach the prompt's console -------------------
# cmd starts a windowed program without redirection with no standard streams; `start /wait` under
# a terminal (script gives Wine one) is that start. Its lines come through the terminal, with the
# terminal's own control sequences around them.
typed="$WORK/prompt"
mkdir -p "$typed"
cp "$BUILD/fruit-machine.exe" "$typed/"
at_prompt() {
  (cd "$typed" && env -u DISPLAY timeout 60 script -qc \
    "wine cmd /c 'start /wait fruit-machine.exe $1 & echo status %errorlevel%'" /dev/null) |
    sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\r//g' | grep -v '^$' || true
}
version=$(wine "$(game_path "$typed/fruit-machine.exe")" --version | tr -d '\r')
[[ "$version" == "fruit-machine "* ]] || fail "--version, redirected, printed '$version'"
before_typed=$(listing "$typed")
said=$(at_prompt --version)
[ "$said" = "$version"$'\n'"status 0" ] ||
  fail "--version typed at a prompt: the prompt shows '$said', not the version and status 0"
said=$(at_prompt --bogus)
[ "$said" = "fruit-machine: unknown option '--bogus' (try --help)"$'\n'"status 2" ] ||
  fail "--bogus typed at a prompt: the prompt shows '$said', not the refusal and status 2"
[ "$(listing "$typed")" = "$before_typed" ] || fail "typed at a prompt: the folder changed"
echo "typed at a prompt: '$version' and the refusal reach the console"

# ---- Neither here nor beside the program: both places named ------------------------------------
bare="$WORK/Leer Ordner"
mkdir -p "$bare"
cp "$BUILD/fruit-machine.exe" "$bare/"
# No display, so that the message goes to stderr alone and no box waits for a click.
status=0
(cd "$profile" && env -u DISPLAY FRUIT_MACHINE_TRACE= wine "$(game_path "$bare/fruit-machine.exe")") \
  2>"$WORK/neither.log" || status=$?
[ "$status" = 1 ] || fail "with no archive anywhere the game ended with status $status, not 1"
message=$(grep '^fruit-machine: ' "$WORK/neither.log" | head -n1)
work_name="$(win_name "$profile")\\res.asdb"
beside_name="$(game_path "$bare")\\res.asdb"
[[ "$message" == "fruit-machine: $work_name: "* ]] ||
  fail "the message does not begin with the working folder's archive $work_name: $message"
[[ "$message" == *"; there was no archive in the working folder, nor one beside the program at $beside_name" ]] ||
  fail "the message does not name the place beside the program, $beside_name: $message"
rm -f "$profile/res.asdb"  # the empty marker the game leaves where it looked
echo "neither place: $message"

# ---- Holding the title bar in Wine's virtual desktop during a lamp run ------------------------
# Wine runs Windows' own move loop for its desktop's windows, as Windows does.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
GAME_LOG=$WORK/drag.log
(cd "$app" && exec env FRUIT_MACHINE_TRACE=1 SDL_AUDIODRIVER=dummy \
  wine explorer /desktop=fmdrag,1024x768 "$exe") 2>"$GAME_LOG" &
GAME_PID=$!
desk=$(timeout 20 xdotool search --sync --onlyvisible --name '^fmdrag - Wine desktop$' | head -n1) ||
  fail "Wine's virtual desktop did not appear"
for _ in $(seq 100); do
  grep -q '^start-up: first frame presented' "$GAME_LOG" && break
  sleep 0.1
done
grep -q '^start-up: first frame presented' "$GAME_LOG" || fail "the game showed no frame in the virtual desktop"
read -r dx dy < <(xwininfo -id "$desk" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}')

# Where the client area stands in the desktop: a press on a plain part of the board, well below
# any caption, reports its board position.
press_x=$((dx + 192 + 100)) press_y=$((dy + 114 + 100))
xdotool mousemove "$press_x" "$press_y" click 3
sleep 0.5
read -r bx by < <(grep -E '^down ' "$GAME_LOG" | tail -n1 | sed 's/^down //; s/,/ /')
[ -n "${bx:-}" ] || fail "the press on the board in the virtual desktop reached no handler"
cx=$((press_x - bx)) cy=$((press_y - by))

# One credit on slot 3 (the first notch only clears the table), then START: the lamp run.
xdotool mousemove $((cx + 130)) $((cy + 510))
for _ in 1 2; do xdotool click 5; sleep 0.15; done
xdotool mousemove $((cx + 300)) $((cy + 570)) click 1
for _ in $(seq 50); do
  [ "$(grep -c '^tick Timer1' "$GAME_LOG" || true)" -ge 3 ] && break
  sleep 0.1
done
[ "$(grep -c '^tick Timer1' "$GAME_LOG" || true)" -ge 3 ] || fail "no lamp run started in the virtual desktop"

# Hold the caption, 10 pixels above the client area, move the window a little and keep holding.
xdotool mousemove $((cx + 150)) $((cy - 10)) mousedown 1
sleep 0.3
xdotool mousemove_relative -- 40 30
sleep 0.3
held_from=$(grep -c '^tick Timer1' "$GAME_LOG" || true)
sleep 2
held_to=$(grep -c '^tick Timer1' "$GAME_LOG" || true)
entered=$(grep -c '^modal loop entered' "$GAME_LOG" || true)
left=$(grep -c '^modal loop left' "$GAME_LOG" || true)
xdotool mouseup 1
sleep 0.5
ticks=$((held_to - held_from))
[ "$ticks" -ge 1 ] || fail "no lamp tick in 2 s of holding the title bar"
[ "$entered" -ge 1 ] || fail "the game did not see Windows' move loop begin"
[ "$left" = 0 ] || fail "the move loop ended while the title bar was still held"
grep -q '^modal loop left' "$GAME_LOG" || fail "releasing the title bar did not end the move loop"
# The ticks of the hold came at their own due times (the trace gives due and delivery times, in
# microseconds): said here for the reader, not judged.
awk -v from="$held_from" -v to="$held_to" '/^tick Timer1/ { n++; if (n > from && n <= to) { late = $6 - $4; if (late > worst) worst = late; sum += late; k++ } }
  END { if (k) printf "%d ticks while the title bar was held, late by %.1f ms on average, %.1f ms at most\n", k, sum / k / 1000, worst / 1000 }' "$GAME_LOG"
# The window did move: the same press now lands 40, 30 board pixels further up and left.
xdotool mousemove "$press_x" "$press_y" click 3
sleep 0.5
moved=$(grep -E '^down ' "$GAME_LOG" | tail -n1)
[ "$moved" = "down $((bx - 40)),$((by - 30))" ] || fail "the window did not move with the drag ($moved)"

# The window menu (a right click on the caption) holds the thread in a loop of its own too. A
# new run first: once the last one has settled, START collects any win, and START again starts
# a run with the last round's bets.
ticks_now() { grep -c '^tick Timer1' "$GAME_LOG" || true; }
for _ in $(seq 40); do
  t=$(ticks_now)
  sleep 1
  [ "$(ticks_now)" = "$t" ] && break
done
cx=$((cx + 40)) cy=$((cy + 30))  # where the drag took the window
for _ in 1 2; do
  t=$(ticks_now)
  xdotool mousemove $((cx + 300)) $((cy + 570)) click 1
  sleep 1
  [ "$(ticks_now)" != "$t" ] && break
done
[ "$(ticks_now)" != "$t" ] || fail "no second lamp run started"
xdotool mousemove $((cx + 150)) $((cy - 10)) click 3
sleep 0.3
menu_from=$(ticks_now)
sleep 1.5
menu_to=$(ticks_now)
menus=$(grep -c '^modal loop entered' "$GAME_LOG" || true)
xdotool key Escape
sleep 0.3
[ "$menus" -ge 2 ] || fail "the right click on the caption opened no window menu"
[ $((menu_to - menu_from)) -ge 1 ] || fail "no lamp tick in 1.5 s with the window menu open"
echo "$((menu_to - menu_from)) ticks while the window menu was open"
kill "$GAME_PID" 2>/dev/null || true
wineserver -k 2>/dev/null || true
wait "$GAME_PID" 2>/dev/null || true
GAME_PID=""
echo "windows start test passed"
