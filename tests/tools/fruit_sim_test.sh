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

# The driver's output never goes back in time, in any fixture nor in random play.
in_time_order() {
  awk '$1 < last { print "line " NR " (" $0 ") is earlier than the line before it"; bad = 1; exit }
       { last = $1 } END { exit bad }' "$1"
}
for script in "${scripts[@]}"; do
  name=$(basename "$script" .txt)
  [ -f "$work/$name.out" ] && ! in_time_order "$work/$name.out" && fail "$name: time went back"
done
# Random play: stakes on random slots, start presses, waits and stalls, and often a double-up
# beside a lamp run (small pressed on a win, the win collected by a start press, the table
# re-bet by the next) followed by a stall at a random moment of the two runs.
RANDOM=16
slots=(34 81 129 176 223 269 317 364)
for n in $(seq 1 20); do
  for _ in $(seq 1 200); do
    case $((RANDOM % 6)) in
      0) printf 'down 116 573\ndown 320 570\ndown 320 570\nwait %d\nstall %d\n' \
           $((RANDOM % 4000)) $((RANDOM % 1000)) ;;
      1) echo "down 320 570" ;;
      2) printf 'move %d 519\nwheel -%d\n' "${slots[RANDOM % 8]}" $((120 * (1 + RANDOM % 3))) ;;
      3) echo "wait $((RANDOM % 100))" ;;
      4) echo "wait $((RANDOM % 3000))" ;;
      5) echo "stall $((RANDOM % 1500))" ;;
    esac
  done >"$work/random_$n.txt"
  "$sim" --seed "$n" <"$work/random_$n.txt" >"$work/random_$n.out" 2>"$work/random_$n.err" ||
    fail "random script $n: exit status $?: $(cat "$work/random_$n.err")"
  why=$(in_time_order "$work/random_$n.out") || fail "random script $n: $why"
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
  "--seed +5|state|2|--seed: '+5' is not a whole number|0"
  "--seed 0x10|state|2|--seed: '0x10' is not a whole number|0"
  "|stall -5|2|line 1: number out of range: -5|1"
  "|stall|2|line 1: 'stall' takes 1 argument(s), got 0|1"
  # The virtual clock ends at 2147483647 ms: 24 days of waiting fit, the 25th is refused.
  "|$(printf 'wait 86400000\\n%.0s' {1..24})wait 86400000\nstate|2|line 25: waiting 86400000 ms at 2073600000 ms would take the virtual clock past its end|1"
  "|wait 86400000\n$(printf 'stall 86400000\\n%.0s' {1..23})wait 73883647\nstate\nwait 1|2|line 27: waiting 1 ms at 2147483647 ms|2"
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

# A seed with a leading space is refused like any other number with one.
printf 'state\n' | "$sim" --seed ' 5' >"$work/out" 2>"$work/err"
rc=$?
if [ $rc -ne 2 ] || ! grep -qF -- "--seed: ' 5' is not a whole number" "$work/err"; then
  fail "--seed ' 5': exit status $rc, stderr: $(cat "$work/err")"
fi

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
