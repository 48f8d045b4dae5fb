// The game rules: betting, the start key and lamp run, payout, and the double-up.
// Handler names follow the form's event names so that each rule is easy to find.
#pragma once

#include "machine/ports.h"
#include "machine/state.h"
#include "machine/timers.h"

namespace machine {

class Machine {
 public:
  // Builds the two timers on `clock` (Timer1: 401 ms, Timer2: 50 ms, both disabled). The state
  // is all zeros until `set_start_values` is called.
  Machine(const Clock& clock, Ports& ports);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  MachineState state;
  WindowTimer Timer1;
  WindowTimer Timer2;
  TimerPair timers() { return TimerPair(Timer1, Timer2); }

  // Start values once the board is ready; the caller then requests the start-up cue.
  void set_start_values();

  // Pointer handlers. FormMouseMove records the position and returns whether the hand cursor
  // belongs there.
  bool FormMouseMove(int x, int y);
  void FormMouseDown(int x, int y);
  void FormMouseUp() {}
  void FormMouseWheelDown();
  void FormDblClick();

  // Timer handlers.
  void Timer1Timer();
  void Timer2Timer();

  // Published operations.
  void start_key();
  void take_allscore();
  void bi_bai_take_allscore();

 private:
  void add_bet();
  void max_bet();
  void all_at_max_start();
  void collect_win();
  void begin_double(int choice);
  void set_lamp_caption();
  // Whether a lamp run on `bets` could be collected whole into `credits`; while a double-up is
  // under way its settlement may double the run's win, so twice that must fit.
  bool run_fits(const std::array<int32_t, kSlots>& bets, int64_t credits) const;

  Ports& ports_;
};

}  // namespace machine
