# A lamp run driven by the pointer, for the figures: two bets on slot 8, then start; every
# tick's lateness against its deadline (from the game's trace), and the run's length against
# the sum of its gaps. Sourced after tests/e2e/lib.sh, with the game started (start_game).
# Sets LAMP_TICKS, LAMP_MEAN_MS, LAMP_WORST_MS and LAMP_LENGTH_MS, and LAMP_LINES_BEFORE, the
# number of trace lines before the run.
measure_lamp_run() {
  point_at 360 520
  xdotool click 5 click 5
  point_at 320 570
  sleep 0.5  # the bet's cue is out before the run's lines are counted
  local lines_before count last_count=-1 ticks
  lines_before=$(wc -l <"$GAME_LOG")
  LAMP_LINES_BEFORE=$lines_before
  xdotool click 1
  # The run is over when at least 47 ticks came and none for a second (its longest gap is 551 ms).
  for _ in $(seq 20); do
    sleep 1
    count=$(tail -n +"$lines_before" "$GAME_LOG" | grep -c '^tick Timer1' || true)
    [ "$count" -ge 47 ] && [ "$count" = "$last_count" ] && break
    last_count=$count
  done
  ticks=$(tail -n +"$lines_before" "$GAME_LOG" | grep '^tick Timer1' || true)
  [ -n "$ticks" ] || fail "no lamp run ticks were traced"
  read -r LAMP_TICKS LAMP_MEAN_MS LAMP_WORST_MS LAMP_LENGTH_MS < <(awk '{e = ($6 - $4) / 1000; s += e; if (e > m) m = e; n++; last = e}
    END {printf "%d %.3f %.3f %.3f\n", n, s / n, m, last}' <<<"$ticks")
}
