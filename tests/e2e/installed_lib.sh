# Helpers of the install tests, sourced after lib.sh: the command a desktop entry runs, and a
# start of the installed game in a folder that must be left as it was.

# Prints the command of desktop entry $1's Exec= line, without field codes (%f, %U, ...).
desktop_exec() {
  local line
  line=$(sed -n 's/^Exec=//p' "$1")
  [ -n "$line" ] || fail "$1 has no Exec= line"
  sed -E 's/(^| )%[a-zA-Z]( |$)/\1\2/g; s/ +$//' <<<"$line"
}

# play_installed WHAT DIR EXPECTED.png [VAR=VALUE...] -- COMMAND...: starts COMMAND in folder
# DIR with the environment settings given (sound off), waits for its window, compares the
# screen with EXPECTED.png, closes the game, and checks that it ended with status 0, said
# nothing on stderr and left DIR exactly as it was.
play_installed() {
  local what=$1 dir=$2 expected=$3
  shift 3
  local settings=(SDL_AUDIODRIVER=dummy)
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    settings+=("$1")
    shift
  done
  shift
  local GAME_CMD=("$@")
  local before="$WORK/before-${what//[^a-z0-9]/-}"
  rm -rf "$before"
  cp -a "$dir" "$before"
  GAME_LOG="$WORK/${what//[^a-z0-9]/-}.err"
  start_game_in "$dir" "${settings[@]}" || fail "$what: no window captioned Form1 appeared"
  assert_screen "$expected" "$what"
  stop_game
  [ "$GAME_STATUS" = 0 ] || fail "$what: closing the game gave exit status $GAME_STATUS"
  [ ! -s "$GAME_LOG" ] || fail "$what: the game said: $(head -c 800 "$GAME_LOG")"
  local changes
  changes=$(diff -r --no-dereference "$before" "$dir" 2>&1) ||
    fail "$what: the folder changed: $(head -c 600 <<<"$changes")"
  GAME_LOG=""
}
