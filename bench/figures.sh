#!/usr/bin/env bash
# Measures the game's figures side by side with their baselines, in one run, under Xvfb:
#   start to first presented frame and peak memory, against a bare SDL program that opens a
#   400 x 600 window and presents once; CPU and wake-ups while idle for 5 s; how closely the lamp
#   run's ticks keep their deadlines in the real loop; how soon each cue starts sounding; one
#   frame compose against a plain frame copy.
# Usage: bench/figures.sh [BUILD_DIR]   (default build/). Prints a Markdown table.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
BUILD=$(cd "${1:-$here/../build}" && pwd)
bash "$here/../scripts/setup.sh" test bench >&2
# frame_bench is built where Google Benchmark is installed: a folder made before it was finds it
# when configured again.
cmake -S "$here/.." -B "$BUILD" >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target fruit-machine board_archive bare_window frame_bench >&2
source "$here/../tests/e2e/lib.sh"
source "$here/lamp_run.sh"

start_display
cd "$BUILD"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# 1. Start to first frame, as whole runs that end after their first presented frame.
hyperfine --warmup 3 --runs 30 --export-json "$WORK/start.json" -N \
  "$BUILD/bench/bare_window" "$BUILD/bench/bare_window --software" \
  "env FRUIT_MACHINE_QUIT_AFTER_FRAMES=1 $BUILD/fruit-machine" >/dev/null
read -r gl_ms bare_ms game_ms < <(awk -F'[:,]' '/"mean"/ {printf "%s ", $2 * 1000} END {print ""}' "$WORK/start.json")

# 2. Peak memory of the same runs.
peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n1; }
gl_kib=$(peak_kib "$BUILD/bench/bare_window")
bare_kib=$(peak_kib "$BUILD/bench/bare_window" --software)
game_kib=$(FRUIT_MACHINE_QUIT_AFTER_FRAMES=1 peak_kib "$BUILD/fruit-machine")

# 3. CPU and wake-ups while idle: five seconds with nothing happening (after the start-up cue
#    and the second of silence after which the sound sleeps), read from the scheduler's counts.
#    Sound goes through SDL's disk driver, which writes in real time like a device.
start_game SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/audio.raw"
sleep 2.5
# Context switches of every thread of the game: each is a wake-up or a preemption.
switches() {
  cat /proc/"$GAME_PID"/task/*/status | awk '/^(non)?voluntary_ctxt_switches/ {s += $2} END {print s}'
}
switches_before=$(switches)
# The window thread alone, and every thread (SDL's audio thread wakes for each buffer).
main_ns() { awk '{print $1}' /proc/"$GAME_PID"/schedstat; }
all_ns() { cat /proc/"$GAME_PID"/task/*/schedstat | awk '{s += $1} END {print s}'; }
main_before=$(main_ns)
all_before=$(all_ns)
sleep 5
idle_main=$(awk -v a="$main_before" -v b="$(main_ns)" 'BEGIN {printf "%.3f", (b - a) / 5e9 * 100}')
idle_all=$(awk -v a="$all_before" -v b="$(all_ns)" 'BEGIN {printf "%.3f", (b - a) / 5e9 * 100}')
wakeups=$(awk -v a="$switches_before" -v b="$(switches)" 'BEGIN {printf "%.1f", (b - a) / 5}')
idle_lines=$(wc -l <"$GAME_LOG")

# 4. A lamp run driven by the pointer: how late its ticks come.
measure_lamp_run
n=$LAMP_TICKS mean_err=$LAMP_MEAN_MS max_err=$LAMP_WORST_MS last_err=$LAMP_LENGTH_MS
lines_before=$LAMP_LINES_BEFORE
# Cue latency, request to first sample handed to the device (the trace's cue-start lines): the
# first cue after the silence (the first bet's), and the worst of the lamp run's.
first_latency=$(tail -n +"$((idle_lines + 1))" "$GAME_LOG" | awk '/^cue-start/ {printf "%.2f", $4 / 1000; exit}')
run_latency=$(tail -n +"$((lines_before + 1))" "$GAME_LOG" | awk '/^cue-start/ {l = $4 / 1000; if (l > m) m = l; n++}
  END {printf "%.2f %d", m, n}')
read -r worst_latency run_cues <<<"$run_latency"
run_requests=$(tail -n +"$((lines_before + 1))" "$GAME_LOG" | grep -c '^cue ' || true)

# 5. Compose against copy, from Google Benchmark in the same run.
"$BUILD/bench/frame_bench" --benchmark_format=json >"$WORK/frame.json" 2>/dev/null
read -r copy_ns compose_ns < <(awk -F'[:,]' '/"real_time"/ {printf "%s ", $2} END {print ""}' "$WORK/frame.json")

cat <<TABLE
| figure | fruit-machine | baseline | ratio or goal |
|---|---|---|---|
| start to first presented frame | ${game_ms%.*} ms | bare SDL window, window surface: ${bare_ms%.*} ms | $(awk -v a="$game_ms" -v b="$bare_ms" 'BEGIN {printf "%.2f x (goal 1.2 x)", a / b}') |
| start to first presented frame | | bare SDL window, SDL's default path: ${gl_ms%.*} ms | $(awk -v a="$game_ms" -v b="$gl_ms" 'BEGIN {printf "%.2f x", a / b}') |
| peak memory | $((game_kib / 1024)) MiB | bare SDL window, window surface: $((bare_kib / 1024)) MiB | $(awk -v a="$game_kib" -v b="$bare_kib" 'BEGIN {printf "%+.1f MiB (goal +15 MiB)", (a - b) / 1024}') |
| peak memory | | bare SDL window, SDL's default path: $((gl_kib / 1024)) MiB | |
| CPU while idle for 5 s | ${idle_all} % of a core (window thread ${idle_main} %) | | goal under 0.5 % |
| wake-ups while idle (all threads, 5 s) | ${wakeups} a second | | goal 0 |
| cue latency, request to first sample | first after silence ${first_latency} ms; lamp run worst ${worst_latency} ms (${run_cues} of ${run_requests} cues started) | | goal at most 6 ms, every cue started |
| lamp run tick lateness ($n ticks) | mean ${mean_err} ms, worst ${max_err} ms | | goal mean < 1 ms, worst < 3 ms |
| lamp run length minus the sum of its gaps | ${last_err} ms | | goal within 3 ms |
| one frame compose | $(awk -v c="$compose_ns" 'BEGIN {printf "%.1f us", c / 1000}') | plain frame copy: $(awk -v c="$copy_ns" 'BEGIN {printf "%.1f us", c / 1000}') | $(awk -v a="$compose_ns" -v b="$copy_ns" 'BEGIN {printf "%.2f x (goal 2 x)", a / b}') |
TABLE
