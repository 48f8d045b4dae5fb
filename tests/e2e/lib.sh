# Shared helpers of the window tests: a private Xvfb display, the game in a scratch folder,
# screenshots of its window and pixel comparisons with frames composed by board-frame.
# Sourced by the test scripts; BUILD must point at the build folder (its res.asdb and cues/).
#
# The same scripts test the Windows build under Wine (tests/e2e/under_wine.sh sets these):
#   GAME_CMD    the command that starts the game (default: $BUILD/fruit-machine)
#   TOOLS       the folder of this machine's board-frame, asdb and mkfont (default: $BUILD)
#   GAME_OS     windows when the game is a Windows program (paths it is given are Z:\...)
#   GAME_DPI    the display's dots per inch the game sees (96 or 192; default 96): at 192 the
#               window is twice as large in each direction and the frame scaled to fill it
set -euo pipefail
# (A script may set GAME_CMD as an array of its own before it starts a game.)
read -r -a GAME_CMD <<<"${GAME_CMD:-$(cd "$BUILD" && pwd)/fruit-machine}"
TOOLS=${TOOLS:-$BUILD}
GAME_OS=${GAME_OS:-posix}
GAME_DPI=${GAME_DPI:-96}
case $GAME_DPI in
  96) SCALE=1 ;;
  192) SCALE=2 ;;
  *) echo "FAIL: GAME_DPI is 96 or 192, not $GAME_DPI" >&2; exit 1 ;;
esac

# A file name as the game takes it: under Wine, drive Z: is this machine's root.
game_path() {
  if [ "$GAME_OS" = windows ]; then
    echo "Z:${1//\//\\}"
  else
    echo "$1"
  fi
}

fail() {
  echo "FAIL: $*" >&2
  [ -n "${GAME_LOG:-}" ] && [ -f "$GAME_LOG" ] && { echo "--- game's stderr:" >&2; cat "$GAME_LOG" >&2; }
  exit 1
}

WORK=$(mktemp -d)
XVFB_PID=""
XVFB_PIDS=()
GAME_PID=""
cleanup() {
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
  local pid
  for pid in "${XVFB_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  # (Gone before the test is: a server still closing must not meet the next test's.)
  for pid in "${XVFB_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$WORK"
}
trap cleanup EXIT

# Starts Xvfb on a free display number and exports DISPLAY; XVFB_PID is its process. The
# screen is 1024 x 768 (or SCREEN_SIZE, such as 800x600) with the depth $1 (default 24); further
# arguments go to Xvfb.
start_display() {
  local depth=${1:-24}
  [ $# -gt 0 ] && shift
  if [ "$GAME_OS" = windows ]; then
    # A Wine server started by a run without a display keeps a desktop without one.
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
  fi
  # Tests run side by side, each with servers of its own that come and go: a server that has
  # named its display may still lose it to another starting or stopping at the same moment. It
  # is taken only once it answers a client there; else another is started.
  local attempt
  for attempt in 1 2 3 4 5; do
    try_display "$depth" "$@" && return 0
    echo "note: Xvfb's display $DISPLAY did not stay its own (attempt $attempt):" \
      "$(tail -n3 "$WORK/xvfb.log" | tr '\n' ' ')" >&2
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    unset 'XVFB_PIDS[-1]'
  done
  fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
}

# One start of start_display's: false when the server named no display, or has gone, or does not
# answer at the display it named within five seconds.
try_display() {
  local depth=$1
  shift
  local fd_file
  fd_file=$(mktemp "$WORK/displayfd.XXXXXX")
  exec 9>"$fd_file"
  Xvfb -displayfd 9 -screen 0 "${SCREEN_SIZE:-$((1024 * SCALE))x$((768 * SCALE))}x$depth" \
    -nolisten tcp "$@" \
    >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  XVFB_PIDS+=("$XVFB_PID")
  exec 9>&-
  for _ in $(seq 100); do
    [ -s "$fd_file" ] && break
    sleep 0.05
  done
  local number
  number=$(head -n1 "$fd_file")
  export DISPLAY=":$number"
  [ -n "$number" ] || return 1
  for _ in $(seq 50); do
    if kill -0 "$XVFB_PID" 2>/dev/null && xprop -root _XFIXES_NONE >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# What a game that should be showing something is doing: running or not, the processes it
# started (state and where each waits), and the named windows on the display. For the message
# of a test that found no window.
game_state() {
  local pid=$1 state="ended"
  kill -0 "$pid" 2>/dev/null && state="running ($(ps -o stat=,wchan= -p "$pid" | xargs))"
  echo "game $state; its processes: $(ps -o pid=,stat=,wchan=,comm= --ppid "$pid" | xargs)"\
    "; named windows: $(xwininfo -root -tree 2>&1 | grep -o '^ *0x[0-9a-f]* "[^"]*"' | xargs)"
}

# Runs a test's case, "$@", which adds what it finds wrong to FAILURES. Where all it found is
# that a window it waited for never came (the game's error box, or openbox), it is noted and the
# case runs once more: on a machine busy with other tests such a window has, rarely, not come
# at all (docs/DECISIONS.md). A fault that comes again fails.
run_case() {
  local before=${#FAILURES[@]}
  "$@"
  local added=("${FAILURES[@]:before}") line
  [ ${#added[@]} -gt 0 ] || return 0
  for line in "${added[@]}"; do
    [[ $line == *"no window named fruit-machine appeared"* || $line == *"no box"* ||
      $line == *"openbox did not start"* || $line == *"openbox gave no frame extents"* ]] ||
      return 0
  done
  printf 'NOTE: once more, after: %s\n' "${added[@]}" >&2
  FAILURES=("${FAILURES[@]:0:before}")
  "$@"
}

# Starts the game from a scratch folder holding a copy of the archive; sets GAME_PID, GAME_WIN.
start_game() {
  mkdir -p "$WORK/run"
  cp "$BUILD/res.asdb" "$WORK/run/"
  GAME_LOG="$WORK/game.log"
  start_game_in "$WORK/run" FRUIT_MACHINE_TRACE=1 "$@" || fail "no window captioned Form1 appeared"
}

# Writes a screenshot of the game window's client area (RGB, no alpha) to $1.
shot() {
  import -window "$GAME_WIN" "$WORK/raw-shot.png" 2>/dev/null || fail "screenshot failed"
  convert "$WORK/raw-shot.png" -alpha off "png24:$1"
}

# Composes the frame for the given machine fields with board-frame (RGB, no alpha) into $1,
# from the archive FRAME_ARCHIVE (default: the build's), as large as the window shows it (each
# board pixel SCALE x SCALE screen pixels, none blurred).
expect_frame() {
  local out=$1
  shift
  "$TOOLS/board-frame" "${FRAME_ARCHIVE:-$BUILD/res.asdb}" "$WORK/expect-raw.png" "$@" ||
    fail "board-frame failed"
  convert "$WORK/expect-raw.png" -alpha off -sample "$((100 * SCALE))%" "png24:$out"
}

# Moves the pointer to board pixel (X, Y) of the game window (xdotool counts screen pixels).
point_at() {
  xdotool mousemove --window "$GAME_WIN" -- "$(($1 * SCALE))" "$(($2 * SCALE))"
}

# Says where the platform under test differs from what the test asks of the others.
note() {
  echo "NOTE: $*"
}

# Number of pixels that differ between two pictures.
pixel_diff() {
  compare -metric AE "$1" "$2" null: 2>&1 || true
}

# Waits until the screenshot equals the expected frame (frames follow the state within moments).
assert_screen() {
  local expected=$1 what=$2
  screen_is "$expected" && return 0
  cp "$WORK/shot.png" "${ARTIFACTS:-/tmp}/fm-failed-shot.png" 2>/dev/null || true
  fail "$what: $SCREEN_DIFF pixels differ from the composed frame"
}

# Starts the game in folder $1 as it stands (whatever archive it holds, or none), with the
# environment settings that follow; its stderr goes to $GAME_LOG (default $WORK/game.log).
# The game is the command in the array GAME_CMD (default: the build's fruit-machine).
# Sets GAME_PID and GAME_WIN; returns 1, instead of failing the script, when no window appears.
start_game_in() {
  local dir=$1
  shift
  GAME_LOG=${GAME_LOG:-$WORK/game.log}
  GAME_WIN=""
  (cd "$dir" && exec env "$@" "${GAME_CMD[@]}") 2>"$GAME_LOG" &
  GAME_PID=$!
  # This game's own window only (a closed game's may linger a moment), and no pipe into head,
  # whose early exit would fail the search when it lists two.
  local ids
  ids=$(timeout 20 xdotool search --sync --all --onlyvisible --pid "$GAME_PID" --name '^Form1$') ||
    return 1
  GAME_WIN=${ids%%$'\n'*}
  [ -n "$GAME_WIN" ] || return 1
  sleep 0.3
}

# Asks the game to end as a closing desktop would (SIGTERM, which SDL turns into a quit; Alt+F4
# for a Windows program) and waits for it; GAME_STATUS is its exit status, or "hung" when it
# was still there after 10 s.
stop_game() {
  [ -n "$GAME_PID" ] || return 0
  if [ "$GAME_OS" = windows ] && [ -n "$GAME_WIN" ]; then
    # Wine ends a process on SIGTERM at once; Windows' own close is Alt+F4 on the window.
    point_at 200 200
    xdotool key alt+F4
  else
    kill -TERM "$GAME_PID" 2>/dev/null || true
  fi
  wait_game
}

# Waits up to 10 s for the game to end by itself (killing it after that); GAME_STATUS as above.
wait_game() {
  for _ in $(seq 100); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$GAME_PID" 2>/dev/null; then
    kill -KILL "$GAME_PID" 2>/dev/null || true
    wait "$GAME_PID" 2>/dev/null || true
    GAME_STATUS=hung
  else
    GAME_STATUS=0
    wait "$GAME_PID" 2>/dev/null || GAME_STATUS=$?
  fi
  GAME_PID=""
}

# As assert_screen, but returns 1 with the count of differing pixels in SCREEN_DIFF, so that a
# table of cases can note the fault and go on to the next case.
screen_is() {
  local expected=$1
  SCREEN_DIFF=""
  for _ in $(seq 40); do
    shot "$WORK/shot.png"
    SCREEN_DIFF=$(pixel_diff "$WORK/shot.png" "$expected")
    [ "$SCREEN_DIFF" = "0" ] && return 0
    sleep 0.05
  done
  return 1
}
