// The double-up: gambling the win on big or small with the ticks of Timer2.
#include "machine/amounts.h"
#include "machine/rules.h"

namespace machine {

namespace {

constexpr int kDoubleDraws = 4;  // target 0..3
constexpr int kEndAfter = 12;    // end once double_ticks reaches target + 12
constexpr int kSpeedStep = 50;
constexpr int kDoubleSpeedAtRest = 50;

}  // namespace

void Machine::begin_double(int choice) {
  if (state.win < 1) {
    return;
  }
  // Deliberate fix: a win is gambled only when twice it could still be collected whole, so a
  // won double-up always pays exactly twice its stake, and nothing wraps or is left stranded.
  if (!fits_whole(state.credits, int64_t{state.win} * 2)) {
    return;
  }
  state.bigsmall_choice = choice;
  state.target = ports_.random_below(kDoubleDraws);
  Timer2.set_enabled(true);  // already enabled: the run goes on, its countdown unchanged
}

void Machine::Timer2Timer() {
  state.busy = true;
  Timer2.set_interval(state.double_speed);
  const int32_t end_point = state.target + kEndAfter;
  state.double_ticks += 1;
  if (state.double_ticks >= end_point) {
    Timer2.set_enabled(false);
    state.double_speed = kDoubleSpeedAtRest;
    state.double_ticks = 0;
    bi_bai_take_allscore();
  }
  // After an end double_ticks is 0, so the last tick neither slows down nor plays R_1.
  if (state.double_ticks > state.target) {
    state.double_speed += kSpeedStep;
    ports_.play_cue("R_1");
  }
  // The indicator moves after the settlement of this same tick; see bi_bai_take_allscore.
  state.bigsmall_pos = state.bigsmall_pos % 2 + 1;
}

void Machine::bi_bai_take_allscore() {
  // The judged position is the one shown since the previous tick; the last tick moves the
  // indicator once more afterwards, so the board then shows the other position. This is meant
  // (the lamp run does the opposite: the lamp left lit is the one that paid).
  // Position 1 pays the small choice, position 2 the big one.
  const bool small = state.bigsmall_choice == kChoiceSmall;
  if (state.bigsmall_pos == 1 || state.bigsmall_pos == 2) {
    const bool pays = (state.bigsmall_pos == 1) == small;
    if (pays) {
      state.win *= 2;  // fits whole: begin_double and start_key saw to it
      ports_.play_cue("R_19");
    } else {
      state.win = 0;
      ports_.play_cue("R_20");
    }
  }
  // Deliberate fix: bets staked while the double-up was launched (the first notch cleared the
  // table and collected its stake) are paid for and have not been played. end_run would make
  // them the last round's table, which the next start press charges again, and a notch clears
  // unplayed. Without a lamp run under way the run ends here and the paid table stays the
  // fresh, paid one it was; under a lamp run, that run plays it and its own end_run settles it.
  if (state.armed && !state.new_round && !Timer1.enabled()) {
    state.busy = false;
    return;
  }
  end_run(state);
}

}  // namespace machine
