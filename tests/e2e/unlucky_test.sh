#!/usr/bin/env bash
# The game on unlucky machines: signals while its error box is up, the X server going away, a
# display that does not answer or turns the first connection away, a stderr that is closed or whose reader has gone, an audio device
# that fails mid-play, an archive deep in a long path, and screens too small for 400 x 600. Each
# case must end in the game's own one-line message (or none), the status it promises, and no
# process or window left behind.
#
#   bash tests/e2e/unlucky_test.sh BUILD
#
# Under Wine (tests/e2e/under_wine.sh) only the rows that apply to Windows run: the closed
# stderr and the 800 x 600 screen.
BUILD=$(cd "$1" && pwd)
# The display's dots per inch, kept here: lib.sh's screenshots know 96 and 192 only, and this
# test takes none.
DPI=${GAME_DPI:-96}
[ "$DPI" = 96 ] || [ "$DPI" = 192 ] || export GAME_DPI=96
source "$(dirname "$0")/lib.sh"

trap 'echo "unlucky_test: stopped at line $LINENO: $BASH_COMMAND" >&2' ERR

FAILURES=()
CASE=""
case_fail() {
  FAILURES+=("$CASE: $*")
}

# Lines of the game's stderr that are not its own ("fruit-machine: ...") nor the trace's.
foreign_lines() {
  grep -v -E '^(fruit-machine: |start-up: |cue|cue-start |tick |down |up |dblclick|wheel-down)' \
    "$1" || true
}

# Starts an Xvfb of W x H pixels, depth 24, with openbox on it when $3 is "wm"; sets DISPLAY
# (lib.sh start_display).
start_screen() {
  local w=$1 h=$2 wm=${3:-}
  SCREEN_SIZE=${w}x$h start_display 24
  if [ "$wm" = wm ]; then
    openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    XVFB_PIDS+=("$!")
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
      sleep 0.05
    done
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
      case_fail "openbox did not start on $DISPLAY: $(cat "$WORK/openbox.log")"
  fi
}

stop_screen() {
  local pid
  for pid in "${XVFB_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  XVFB_PIDS=()
}

# A folder holding the build's archive, and one holding an empty file in its place.
GOOD=$WORK/good
BAD=$WORK/bad
mkdir -p "$GOOD" "$BAD"
cp "$BUILD/res.asdb" "$GOOD/"
: >"$BAD/res.asdb"

# The first window named "fruit-machine" (the error box, SDL's or the game's own) within 10 s.
find_box() {
  for _ in $(seq 100); do
    xwininfo -root -tree 2>/dev/null | grep -q '"fruit-machine": ' && return 0
    sleep 0.1
  done
  return 1
}

# The processes whose parent is $1.
children_of() {
  pgrep -P "$1" | tr '\n' ' ' || true
}

# ---- Signals while the error box is up -------------------------------------------------------

# The bad archive's box is up; signal $1 must end the game within a second, with status 1 or
# the signal's own (128 + its number), and take the box and every process it started with it.
signal_during_box() {
  local sig=$1 number
  number=$(kill -l "$sig")
  start_screen 1024 768
  GAME_LOG=$WORK/box-$sig.log
  # The signal's default action, whatever this script's background jobs inherit (SIGINT would
  # be ignored).
  local reset=(--default-signal="$sig")
  [ "$sig" = KILL ] && reset=()
  (cd "$BAD" && exec env "${reset[@]}" SDL_AUDIODRIVER=dummy "${GAME_CMD[@]}") \
    2>"$GAME_LOG" &
  GAME_PID=$!
  if ! find_box; then
    case_fail "no box appeared: $(cat "$GAME_LOG"); $(game_state "$GAME_PID")"
    kill -KILL "$GAME_PID" 2>/dev/null || true
    wait "$GAME_PID" 2>/dev/null || true
    GAME_PID=""
    stop_screen
    return
  fi
  local kids
  kids=$(children_of "$GAME_PID")
  kill -s "$sig" "$GAME_PID"
  # (The bounds below catch a game or a box that stays; the machine may be busy with other
  # tests, so they leave it five seconds, not the second a player waits.)
  local gone=no
  for _ in $(seq 50); do
    kill -0 "$GAME_PID" 2>/dev/null || { gone=yes; break; }
    sleep 0.1
  done
  [ "$gone" = yes ] || case_fail "still running 5 s after SIG$sig"
  wait_game
  [ "$GAME_STATUS" = 1 ] || [ "$GAME_STATUS" = $((128 + number)) ] ||
    case_fail "exit status $GAME_STATUS, not 1 or $((128 + number))"
  # After SIGKILL the kernel ends the box with the game (it was forked tied to the game's life).
  local kid state
  for kid in $kids; do
    for _ in $(seq 50); do
      # (A zombie is gone: it waits only for the process that adopted it to read its status.)
      state=$(ps -o stat= -p "$kid" 2>/dev/null || true)
      [ -n "$state" ] && [[ $state != Z* ]] || break
      sleep 0.1
    done
    if [ -n "$state" ] && [[ $state != Z* ]]; then
      case_fail "the box's process $kid is still there 5 s after the game ended"
      kill -KILL "$kid" 2>/dev/null || true
    fi
  done
  local shown=yes
  for _ in $(seq 50); do
    xwininfo -root -tree 2>/dev/null | grep -q '"fruit-machine": ' || { shown=no; break; }
    sleep 0.1
  done
  [ "$shown" = no ] || case_fail "the box is still on the screen 5 s after the game ended"
  stop_screen
}

# ---- The display -------------------------------------------------------------------------------

# The X server is killed while the game runs: one line of the game's own, status 1.
display_goes_away() {
  start_screen 1024 768
  local name=$DISPLAY
  GAME_LOG=$WORK/gone.log
  start_game_in "$GOOD" SDL_AUDIODRIVER=dummy || { case_fail "no window"; stop_screen; return; }
  kill -KILL "$XVFB_PID"
  wait "$XVFB_PID" 2>/dev/null || true
  wait_game
  [ "$GAME_STATUS" = 1 ] || case_fail "exit status $GAME_STATUS, not 1"
  [ "$(cat "$GAME_LOG")" = "fruit-machine: the display $name went away" ] ||
    case_fail "stderr is not the one line of the game's own: $(cat "$GAME_LOG")"
  stop_screen
}

# A display number no X server listens on, and no runtime folder (libwayland would complain
# without one): the one line names the display.
display_not_there() {
  local n=69
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  local status=0
  (cd "$GOOD" && exec env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER \
    DISPLAY=":$n" SDL_AUDIODRIVER=dummy timeout 20 "${GAME_CMD[@]}") 2>"$WORK/nodisplay.log" ||
    status=$?
  [ "$status" = 1 ] || case_fail "exit status $status, not 1"
  [ "$(cat "$WORK/nodisplay.log")" = "fruit-machine: no display: the display :$n could not be opened" ] ||
    case_fail "stderr is not the one line naming :$n: $(cat "$WORK/nodisplay.log")"
}

# A display that turns the game's first connection away and answers the next, as a busy server
# may for a moment: the game asks again and plays, with no word of a missing screen. A node
# relay on a free display number stands between the game and the Xvfb.
display_refuses_once() {
  start_screen 1024 768
  local real=${DISPLAY#:} n=70
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  printf '%10d\n' $$ >"/tmp/.X$n-lock" # keeps other tests' servers off the number
  rm -f "$WORK/relay.count"
  node -e '
    const net = require("net"), fs = require("fs");
    const [listen, target, count] = process.argv.slice(1);
    let n = 0;
    net.createServer((c) => {
      fs.writeFileSync(count, String(++n));
      if (n === 1) return c.destroy();
      const s = net.connect(target);
      c.pipe(s).pipe(c);
      c.on("error", () => s.destroy());
      s.on("error", () => c.destroy());
    }).listen(listen, () => fs.writeFileSync(count, "0"));
  ' "/tmp/.X11-unix/X$n" "/tmp/.X11-unix/X$real" "$WORK/relay.count" 2>"$WORK/relay.log" &
  local relay=$!
  for _ in $(seq 100); do
    [ -s "$WORK/relay.count" ] && break
    sleep 0.05
  done
  GAME_LOG=$WORK/refused.log
  if start_game_in "$GOOD" DISPLAY=":$n" SDL_AUDIODRIVER=dummy; then
    stop_game
    [ "$GAME_STATUS" = 0 ] || case_fail "exit status $GAME_STATUS, not 0"
  else
    case_fail "no window named fruit-machine appeared: $(cat "$GAME_LOG"); $(game_state "$GAME_PID")"
    kill -KILL "$GAME_PID" 2>/dev/null || true
    wait "$GAME_PID" 2>/dev/null || true
    GAME_PID=""
  fi
  GAME_LOG=""
  [ "$(cat "$WORK/relay.count" 2>/dev/null)" -ge 2 ] ||
    case_fail "the relay did not turn a connection away: $(cat "$WORK/relay.count" "$WORK/relay.log")"
  kill "$relay" 2>/dev/null || true
  wait "$relay" 2>/dev/null || true
  rm -f "/tmp/.X11-unix/X$n" "/tmp/.X$n-lock"
  stop_screen
}

# No display named at all and no runtime folder: one line, the game's own.
display_not_named() {
  local status=0
  (cd "$GOOD" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER \
    SDL_AUDIODRIVER=dummy timeout 20 "${GAME_CMD[@]}") 2>"$WORK/unnamed.log" || status=$?
  [ "$status" = 1 ] || case_fail "exit status $status, not 1"
  [ "$(wc -l <"$WORK/unnamed.log")" = 1 ] && [ -z "$(foreign_lines "$WORK/unnamed.log")" ] ||
    case_fail "stderr is not one line of the game's own: $(cat "$WORK/unnamed.log")"
}

# ---- stderr -------------------------------------------------------------------------------------

# The game with stderr closed (2>&-) and no sound device, which it would say on stderr: the
# window shows and the game plays (a press on START is a press on START: the credits do not
# matter here, the process staying alive does).
stderr_closed() {
  start_screen 1024 768
  (cd "$GOOD" && exec env SDL_AUDIODRIVER=no-such-driver "${GAME_CMD[@]}" 2>&-) &
  GAME_PID=$!
  local ids
  ids=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' 2>/dev/null) ||
    case_fail "no window with stderr closed"
  if [ -n "$ids" ]; then
    GAME_WIN=${ids%%$'\n'*}
    xdotool mousemove --window "$GAME_WIN" 320 571 click 1 2>/dev/null || true
    sleep 0.5
    kill -0 "$GAME_PID" 2>/dev/null || case_fail "the game ended after a press on START"
  fi
  stop_game
  [ "$GAME_STATUS" = 0 ] || case_fail "exit status $GAME_STATUS after the close, not 0"
  stop_screen
}

# Opens FIFO $1 for reading and closes it at once, so that the writer waiting on it has a pipe
# whose reader has gone.
orphan_pipe() {
  local fifo=$1
  exec 7<"$fifo"
  exec 7<&-
}

# stderr a pipe whose reader has gone, and no sound device: the window still shows.
stderr_reader_gone() {
  start_screen 1024 768
  rm -f "$WORK/pipe-play"
  mkfifo "$WORK/pipe-play"
  (cd "$GOOD" && exec env SDL_AUDIODRIVER=no-such-driver "${GAME_CMD[@]}" 2>"$WORK/pipe-play") &
  GAME_PID=$!
  orphan_pipe "$WORK/pipe-play"
  timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' >/dev/null 2>&1 ||
    case_fail "no window once stderr's reader had gone"
  stop_game
  [ "$GAME_STATUS" = 0 ] || case_fail "exit status $GAME_STATUS after the close, not 0"
  stop_screen
}

# stderr a pipe whose reader has gone, and a bad archive: the box still shows.
stderr_reader_gone_box() {
  start_screen 1024 768
  rm -f "$WORK/pipe-box"
  mkfifo "$WORK/pipe-box"
  (cd "$BAD" && exec env SDL_AUDIODRIVER=dummy "${GAME_CMD[@]}" 2>"$WORK/pipe-box") &
  GAME_PID=$!
  orphan_pipe "$WORK/pipe-box"
  find_box || case_fail "no box once stderr's reader had gone: $(game_state "$GAME_PID")"
  kill -TERM "$GAME_PID" 2>/dev/null || true
  wait_game
  stop_screen
}

# ---- Sound ------------------------------------------------------------------------------------

# The audio device fails mid-play (SDL's disk driver writing to a full disk): said once, and
# the game goes on silently.
sound_dies() {
  start_screen 1024 768
  GAME_LOG=$WORK/sound.log
  start_game_in "$GOOD" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/full ||
    { case_fail "no window: $(cat "$GAME_LOG")"; stop_screen; return; }
  point_at 320 571
  xdotool click 1
  sleep 1
  kill -0 "$GAME_PID" 2>/dev/null || case_fail "the game ended when the sound failed"
  stop_game
  [ "$GAME_STATUS" = 0 ] || case_fail "exit status $GAME_STATUS, not 0"
  local said
  said=$(grep -c '^fruit-machine: sound stopped: ' "$GAME_LOG" || true)
  [ "$said" = 1 ] || case_fail "\"sound stopped\" said $said times, not once: $(cat "$GAME_LOG")"
  # SDL's disk driver, asked for by name here, warns that it writes to a file.
  [ "$(grep -v -c -e '^CRITICAL: ' "$GAME_LOG")" = 1 ] ||
    case_fail "more than that one line: $(cat "$GAME_LOG")"
  stop_screen
}

# ---- Long paths -------------------------------------------------------------------------------

# The game started in folder $1 shows its window and, closed, exits 0; $2 says what $1 is.
plays_in() {
  if start_game_in "$1" SDL_AUDIODRIVER=dummy; then
    stop_game
    [ "$GAME_STATUS" = 0 ] || case_fail "exit status $GAME_STATUS, not 0"
  else
    case_fail "no window from $2: $(cat "$GAME_LOG")"
    kill -KILL "$GAME_PID" 2>/dev/null || true
    wait "$GAME_PID" 2>/dev/null || true
    GAME_PID=""
  fi
}

# A folder whose path is over 600 bytes (SQLite's own limit is 512): the game plays from it,
# and asdb checks the archive there and makes a new one there.
long_path() {
  local deep=$WORK
  while [ ${#deep} -lt 640 ]; do
    deep=$deep/a-folder-with-a-rather-long-name-to-make-the-path-long
  done
  mkdir -p "$deep"
  cp "$BUILD/res.asdb" "$deep/"
  start_screen 1024 768
  GAME_LOG=$WORK/long.log
  plays_in "$deep" "a ${#deep}-byte folder"
  stop_screen
  "$TOOLS/asdb" check "$deep/res.asdb" >/dev/null 2>"$WORK/long-check.log" ||
    case_fail "asdb check refused the archive in the ${#deep}-byte folder: $(cat "$WORK/long-check.log")"
  mkdir -p "$deep/new"
  "$TOOLS/asdb" extract "$BUILD/res.asdb" meter.font "$WORK/meter.font" ||
    fail "asdb could not extract meter.font from the build's archive"
  "$TOOLS/asdb" add "$deep/new/res.asdb" font meter.font "$WORK/meter.font" >/dev/null \
    2>"$WORK/long-add.log" ||
    case_fail "asdb add could not make an archive in the long folder: $(cat "$WORK/long-add.log")"
}

# ---- Small screens ----------------------------------------------------------------------------

# On a W x H screen (with openbox when $3 is "wm") the window and its frame lie wholly on the
# screen, START included, and a press in START's middle reaches the game as a press on START.
small_screen() {
  local w=$1 h=$2 wm=${3:-}
  start_screen "$w" "$h" "$wm"
  GAME_LOG=$WORK/small-$w-$h-$wm.log
  start_game_in "$GOOD" SDL_AUDIODRIVER=dummy FRUIT_MACHINE_TRACE=1 ||
    { case_fail "no window: $(cat "$GAME_LOG")"; stop_screen; return; }
  # The window manager frames the window, and the game then fits it to the work area: wait
  # (up to five seconds, on a busy machine) for the frame, then for the place to settle.
  if [ "$wm" = wm ]; then
    for _ in $(seq 50); do
      xprop -id "$GAME_WIN" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '=' && break
      sleep 0.1
    done
  fi
  # (xwininfo: xdotool counts a reparenting manager's frame twice in the position.)
  local info last=""
  for _ in $(seq 25); do
    sleep 0.2
    info=$(xwininfo -id "$GAME_WIN" | grep -E 'Absolute|Width|Height')
    [ "$info" = "$last" ] && break
    last=$info
  done
  local x y cw ch top=0 left=0 bottom=0 right=0
  x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
  cw=$(sed -n 's/^ *Width: *//p' <<<"$info")
  ch=$(sed -n 's/^ *Height: *//p' <<<"$info")
  local extents
  extents=$(xprop -id "$GAME_WIN" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
  if [ -n "$extents" ]; then
    IFS=, read -r left right top bottom <<<"$extents"
  elif [ "$wm" = wm ]; then
    case_fail "openbox gave no frame extents"
  fi
  [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] && [ $((x + cw + right)) -le "$w" ] &&
    [ $((y + ch + bottom)) -le "$h" ] ||
    case_fail "the window ${cw}x$ch at $x,$y with its frame ($left,$right,$top,$bottom) is not wholly on the ${w}x$h screen"
  # (At most the board at the display's scale: 600 x 900 at 144 dpi under Wine.)
  [ "$cw" -le $((400 * DPI / 96)) ] && [ "$ch" -le $((600 * DPI / 96)) ] && [ "$cw" -ge 200 ] &&
    [ "$ch" -ge 300 ] || case_fail "the window is ${cw}x$ch"
  # START's middle, (320, 571) on the board, where the window shows it.
  local px=$((320 * cw / 400)) py=$((571 * ch / 600))
  xdotool mousemove --window "$GAME_WIN" "$px" "$py" click 1
  sleep 0.5
  local down
  down=$(grep -m1 '^down ' "$GAME_LOG" || true)
  if [[ $down =~ ^down\ (-?[0-9]+),(-?[0-9]+)$ ]]; then
    local bx=${BASH_REMATCH[1]} by=${BASH_REMATCH[2]}
    [ "$bx" -gt 267 ] && [ "$bx" -lt 374 ] && [ "$by" -gt 555 ] && [ "$by" -lt 588 ] ||
      case_fail "a press on START's middle at $px,$py reached the board at $bx,$by, off START"
  else
    case_fail "a press on START's middle reached no handler"
  fi
  stop_game
  [ "$GAME_STATUS" = 0 ] || case_fail "exit status $GAME_STATUS, not 0"
  stop_screen
}

# A screen too small to play on: the game says so, in one line and in its box, and exits 1.
tiny_screen() {
  start_screen 320 240
  GAME_LOG=$WORK/tiny.log
  (cd "$GOOD" && exec env SDL_AUDIODRIVER=dummy "${GAME_CMD[@]}") 2>"$GAME_LOG" &
  GAME_PID=$!
  if find_box; then
    kill -TERM "$GAME_PID" 2>/dev/null || true
  else
    case_fail "no box said the screen is too small"
  fi
  wait_game
  [ "$GAME_STATUS" = 1 ] || [ "$GAME_STATUS" = 143 ] || case_fail "exit status $GAME_STATUS"
  grep -q '^fruit-machine: the screen is too small for the board: it has 320 x 240 pixels' \
    "$GAME_LOG" || case_fail "no line said the screen is too small: $(cat "$GAME_LOG")"
  xwininfo -root -tree 2>/dev/null | grep -q '"Form1": ' && case_fail "the board's window showed"
  stop_screen
}

# Windows: the zip unpacked deep in a folder whose path is longer than SQLite's Windows VFS
# takes by default (1,040 bytes); the game, started there by its full path from another folder,
# plays with the archive beside it and creates nothing in the folder it was started in.
long_path_beside_program() {
  local deep=$WORK
  while [ ${#deep} -lt 1100 ]; do
    deep=$deep/a-folder-with-a-rather-long-name-to-make-the-path-long
  done
  mkdir -p "$deep" "$WORK/elsewhere"
  cp -r "$BUILD/fruit-machine.exe" "$BUILD/res.asdb" "$deep/"
  [ -d "$BUILD/cues" ] && cp -r "$BUILD/cues" "$deep/"
  start_screen 1024 768
  GAME_LOG=$WORK/long.log
  local saved=("${GAME_CMD[@]}")
  GAME_CMD=("${GAME_CMD[@]:0:${#GAME_CMD[@]}-1}" "$deep/fruit-machine.exe")
  plays_in "$WORK/elsewhere" "a ${#deep}-byte folder"
  GAME_CMD=("${saved[@]}")
  [ -z "$(ls -A "$WORK/elsewhere")" ] ||
    case_fail "the game made files where it was started: $(ls -A "$WORK/elsewhere")"
  stop_screen
}

# ---- The table ----------------------------------------------------------------------------

CASES=(
  'stderr closed (2>&-), no sound device|stderr_closed'
  '800 x 600 screen with openbox|small_screen 800 600 wm'
)
[ "$GAME_OS" = windows ] &&
  CASES+=('a long path (over 1,100 bytes), the archive beside the program|long_path_beside_program'
    '1920 x 1080 screen with openbox|small_screen 1920 1080 wm')
if [ "$GAME_OS" != windows ]; then
  CASES+=(
    'a long path (over 600 bytes)|long_path'
    'SIGTERM while the box is up|signal_during_box TERM'
    'SIGINT while the box is up|signal_during_box INT'
    'SIGHUP while the box is up|signal_during_box HUP'
    'SIGKILL while the box is up|signal_during_box KILL'
    'the X server killed mid-play|display_goes_away'
    'DISPLAY names no server, no runtime folder|display_not_there'
    'no display named, no runtime folder|display_not_named'
    'a display that turns the first connection away|display_refuses_once'
    'stderr a pipe without a reader, no sound device|stderr_reader_gone'
    'stderr a pipe without a reader, a bad archive|stderr_reader_gone_box'
    'the audio device fails mid-play|sound_dies'
    '800 x 600 screen, no window manager|small_screen 800 600'
    '1024 x 600 screen with openbox|small_screen 1024 600 wm'
    '320 x 240 screen|tiny_screen'
  )
else
  note "the signal, display, pipe and sound rows are the X11 build's; under Wine the closed" \
    "stderr, the 800 x 600 screen and the long path run"
fi

RAN=0
for row in "${CASES[@]}"; do
  CASE=${row%%|*}
  # UNLUCKY_ONLY=pattern runs the rows whose name matches it (an extended regular expression).
  [[ -z ${UNLUCKY_ONLY:-} || $CASE =~ $UNLUCKY_ONLY ]] || continue
  read -r -a call <<<"${row#*|}"
  echo "case: $CASE"
  run_case "${call[@]}"
  RAN=$((RAN + 1))
done

if [ ${#FAILURES[@]} -gt 0 ]; then
  printf 'FAIL: %s\n' "${FAILURES[@]}" >&2
  exit 1
fi
echo "unlucky_test: all $RAN cases run passed"
