#!/usr/bin/env bash
# Replays the headless driver's fixture scripts and checks its refusals of bad input.
# Usage: fruit_sim_test.sh <path to fruit-sim> <fixtures folder>
set -uo pipefail

sim=$1
fixtures=$2
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Each sim_*.txt names its options on a line "# args: ..." and has its output in .expected.
shopt -s nullglob
scripts=("$fixtures"/sim_*.txt)
if [ ${#scripts[@]} -eq 0 ]; then
  fail "no fixture scripts sim_*.txt in $fixtures"
fi
for script in "${scripts[@]}"; do
  name=$(basename "$script" .txt)
  expected=${script%.txt}.expected
  args=$(sed -n 's/^# args: //p' "$script")
  # shellcheck disable=SC2086  # the options are meant to split into words
  "$sim" $args <"$script" >"$work/$name.out" 2>"$work/$name.err"
  rc=$?
  if [ $rc -ne 0 ]; then
    fail "$name: exit status $rc: $(cat "$work/$name.err")"
  elif ! diff -u "$expected" "$work/$name.out" >"$work/$name.diff"; then
    fail "$name: output differs from $(basename "$expected"):"
    head -40 "$work/$name.diff"
  fi
done

# Bad input: "options|script (\n for new lines)|exit status|stderr must contain|stdout lines".
# The stdout count shows that nothing after the bad line ran (the start-up cue is line 1).
cases=(
  "|state\nbogus 1\nstate|2|line 2: unknown command 'bogus'|2"
  "|move 1|2|line 1: 'move' takes 2 argument(s), got 1|1"
  "|move 1 2 3|2|line 1: 'move' takes 2 argument(s), got 3|1"
  "|state now|2|line 1: 'state' takes 0 argument(s), got 1|1"
  "|# comment\n\ndown x 5|2|line 3: not a whole number: 'x'|1"
  "|wait 1.5|2|line 1: not a whole number: '1.5'|1"
  "|wait -1|2|line 1: number out of range: -1|1"
  "|wait 86400001|2|line 1: number out of range: 86400001|1"
  "|move 2147483648 0|2|line 1: number out of range: 2147483648|1"
  "|move 99999999999999999999 0|2|line 1: number out of range: 99999999999999999999|1"
  "|wheel 40000|2|line 1: number out of range: 40000|1"
  "--draws 24|move 360 520\nwheel -240\ndown 300 570\nstate|2|line 3: draw 1 of --draws is 24|2"
  "--draws 1,x|state|2|--draws: draw 'x' is not a whole number|0"
  "--draws -3|state|2|--draws: draw -3 is out of range|0"
  "--seed|state|2|option --seed needs a value|0"
  "--seed 4294967296|state|2|--seed: '4294967296' is not a whole number|0"
  "--speed 3|state|2|unknown option '--speed'|0"
)
for c in "${cases[@]}"; do
  IFS='|' read -r opts input want_rc want_err want_lines <<<"$c"
  # shellcheck disable=SC2086
  printf '%b\n' "$input" | "$sim" $opts >"$work/out" 2>"$work/err"
  rc=$?
  lines=$(wc -l <"$work/out")
  if [ "$rc" -ne "$want_rc" ]; then
    fail "[$opts | $input]: exit status $rc, expected $want_rc"
  fi
  if ! grep -qF -- "$want_err" "$work/err"; then
    fail "[$opts | $input]: stderr lacks '$want_err': $(cat "$work/err")"
  fi
  if [ "$lines" -ne "$want_lines" ]; then
    fail "[$opts | $input]: $lines lines on stdout, expected $want_lines" \
      "(nothing after the bad line may run)"
  fi
done

# The seeded generator takes over when the draws run out, and the same seed plays the same game.
run_seeded() {
  printf 'move 360 520\nwheel -240\ndown 300 570\nwait 8000\nstate\n' | "$sim" --seed "$1"
}
if [ "$(run_seeded 7)" != "$(run_seeded 7)" ]; then
  fail "the same --seed must give the same game"
fi

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "fruit-sim: all fixtures and bad-input cases pass"
