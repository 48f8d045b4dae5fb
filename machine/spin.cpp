// The start key and the lamp run: collecting, re-betting, launching and the ticks of Timer1.
#include <string>

#include "machine/amounts.h"
#include "machine/ring.h"
#include "machine/rules.h"

namespace machine {

namespace {

constexpr int kLampDraws = 24;        // target 0..23
constexpr int kStopAfter = 72;        // stop once lamp_steps reaches target + 72
constexpr int kSlowAfter = 60;        // slow down while lamp_steps > target + 60
constexpr int kAccelerateBelow = 10;  // accelerate while lamp_ticks < 10
constexpr int kSpeedStep = 50;
// 451 at rest is meant, not 450: nine accelerating steps of 50 bring it to 1 ms, never to 0,
// and an Interval of 0 would stop the timer for good.
constexpr int kLampSpeedAtRest = 451;

}  // namespace

void Machine::collect_win() {
  ports_.play_cue("R_1");
  collect_into_credits(state);
}

bool Machine::run_fits(const std::array<int32_t, kSlots>& bets, int64_t credits) const {
  const int64_t win = largest_win(bets);
  return fits_whole(credits, Timer2.enabled() ? 2 * win : win);
}

void Machine::start_key() {
  int32_t total = 0;
  for (int32_t bet : state.bets) {
    total += bet;  // at most 8 x 197: no overflow
  }
  state.total_bet = total;
  if (state.busy) {
    return;
  }
  if (state.win < 0) {
    return;
  }
  collect_into_credits(state);
  bool any_bet = false;
  for (int32_t bet : state.bets) {
    any_bet = any_bet || bet >= 1;
  }
  if (!any_bet) {
    return;
  }
  // Deliberate fix: while Timer1 is already enabled (a run launched but not yet ticking, or
  // still running after a double-up settled in the middle of it), that run has been paid for.
  // A second press must not charge the table again; `armed` stays as it is, so a new target is
  // still drawn when it is set.
  if (state.new_round && !Timer1.enabled()) {
    // Deliberate fix: nor does it re-bet a table whose win could not be collected whole.
    if (state.credits < state.total_bet ||
        !run_fits(state.bets, int64_t{state.credits} - state.total_bet)) {
      state.armed = false;
      return;
    }
    state.credits -= state.total_bet;
    state.armed = true;
    // new_round stays set: the re-bet table is still the last round's until the next
    // settlement or bet action.
  }
  // Deliberate fix: a run whose win could not be collected whole does not start (fresh bets
  // are held to this as they are placed; a double-up begun meanwhile may double the win).
  if (state.armed && run_fits(state.bets, state.credits)) {
    state.target = ports_.random_below(kLampDraws);
    Timer1.set_enabled(true);  // already enabled: the countdown goes on unchanged
  }
}

void Machine::Timer1Timer() {
  state.busy = true;
  Timer1.set_interval(state.lamp_speed);
  const int32_t stop_point = state.target + kStopAfter;
  state.lamp_ticks += 1;
  state.lamp_steps += 1;
  if (state.lamp_ticks < kAccelerateBelow) {
    state.lamp_speed -= kSpeedStep;
    ports_.play_cue("R_1");
  }
  if (state.lamp_steps > state.target + kSlowAfter) {
    state.lamp_speed += kSpeedStep;
    ports_.play_cue("R_1");
  }
  state.lamp_pos = next_lamp(state.lamp_pos);
  state.odds_phase_a = next_phase(state.odds_phase_a);
  state.odds_phase_b = next_phase(state.odds_phase_b);
  set_lamp_caption();
  // The lamp advances before the settlement, so the lamp left lit is the one that was paid.
  if (state.lamp_steps >= stop_point) {
    Timer1.set_enabled(false);
    state.lamp_speed = kLampSpeedAtRest;
    state.lamp_ticks = 0;
    // Not reset to 0: the next run counts on from the lamp where this one stopped.
    state.lamp_steps = state.lamp_pos + 1;
    take_allscore();
  }
}

void Machine::set_lamp_caption() {
  // A trace of the run in the window title, values as this tick left them.
  std::string text = std::to_string(state.lamp_speed);
  text += "-j:";
  text += std::to_string(state.lamp_pos);
  text += "-r:";
  text += std::to_string(state.target);
  text += "-ra:";
  text += std::to_string(state.target + kStopAfter);
  text += "--rb:";
  text += std::to_string(state.lamp_ticks);
  text += "__";
  ports_.set_caption(text);
}

}  // namespace machine
