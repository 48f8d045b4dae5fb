// A long random game through the rule code, checking the machine's invariants after every step.
//
// FM_SOAK_STEPS sets the number of steps (default 200000); FM_SOAK_SEED the generator's seed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "machine/amounts.h"
#include "machine/regions.h"
#include "machine/rules.h"
#include "machine/wheel.h"

namespace machine {
namespace {

// Supplies the machine's draws from the same generator that picks the player's steps, so one seed
// fixes both. It holds the generator by reference, which must therefore outlive it.
class RandomPorts : public Ports {
 public:
  explicit RandomPorts(std::mt19937& gen) : gen_(gen) {}
  void play_cue(std::string_view) override { ++cues; }
  void set_caption(std::string_view) override {}
  int random_below(int bound) override {
    if (bound != 24 && bound != 4) {
      // Only noted here, since this override has to return a number; the walk asserts after each
      // checked step that it is still 0.
      bad_bound = bound;
    }
    // The distribution includes both ends, hence bound - 1: a bound of 24 gives 0..23.
    return std::uniform_int_distribution<int>(0, bound - 1)(gen_);
  }
  long cues = 0;
  int bad_bound = 0;

 private:
  std::mt19937& gen_;
};

// Accepts only a whole positive decimal number. Unset, empty, "0", "-5" and "200k" all give the
// fallback, the last because parsing stops at the k and not at the end of the string.
int64_t env_or(const char* name, int64_t fallback) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') {
    return fallback;
  }
  char* end = nullptr;
  const long long n = std::strtoll(v, &end, 10);
  return (*end == '\0' && n > 0) ? n : fallback;
}

// Adds in 64 bits, so the total cannot wrap even if the bets themselves have gone wrong.
int64_t sum(const std::array<int32_t, kSlots>& bets) {
  int64_t s = 0;
  for (int32_t b : bets) {
    s += b;
  }
  return s;
}

// What the walk did in one step, which selects the money rule in check_step. Wheel and double
// click share a rule.
enum class Step { kMove, kWheel, kDblClick, kPress, kTick };

// What must hold after any step, whatever it was.
std::string check_always(const MachineState& s, bool ticked_before) {
  // Gathers every broken rule instead of stopping at the first, so one failure shows the whole
  // picture; an empty string means all hold.
  std::ostringstream err;
  if (s.credits < 0) {
    err << "credits below 0: " << s.credits << "; ";
  }
  if (s.win < 0) {
    err << "win below 0 (wrapped?): " << s.win << "; ";
  }
  // The amounts rule: every win can be collected whole, so nothing is ever stranded.
  if (int64_t{s.credits} + s.win > kMaxAmount) {
    err << "credits + win past the field: " << s.credits << " + " << s.win << "; ";
  }
  for (int32_t b : s.bets) {
    if (b < 0 || b > 197) {
      err << "a bet outside 0..197: " << b << "; ";
    }
  }
  if (s.total_bet < 0) {
    err << "total_bet below 0; ";
  }
  if (s.odds_phase_a != s.odds_phase_b) {
    err << "odds phases differ: " << s.odds_phase_a << " vs " << s.odds_phase_b << "; ";
  }
  // The lamp position is held to its range only once Timer1 has fired on this machine; a restart
  // clears that flag again.
  if (ticked_before && (s.lamp_pos < 1 || s.lamp_pos > 24)) {
    err << "lamp_pos outside 1..24 after the first tick: " << s.lamp_pos << "; ";
  }
  if (s.bigsmall_pos < 0 || s.bigsmall_pos > 2) {
    err << "bigsmall_pos outside 0..2: " << s.bigsmall_pos << "; ";
  }
  if (s.target < 0 || s.target > 23) {
    err << "target outside 0..23: " << s.target << "; ";
  }
  return err.str();
}

// The money of a step: every credit that leaves credits + win went onto the table as a paid
// bet, a re-bet charge is made only for a run not already under way, a paid table is never
// cleared under a running lamp run, and settlements change only the win.
std::string check_step(Step step, const MachineState& a, const MachineState& b, bool t1_before,
                       bool t1_after, bool settled_lamp, bool settled_double) {
  std::ostringstream err;
  // Credits and win are taken together, so moving a win into the credits leaves the sum unchanged
  // and is no error in any step. The 64-bit sum keeps the check itself from wrapping.
  const int64_t money_a = int64_t{a.credits} + a.win;
  const int64_t money_b = int64_t{b.credits} + b.win;
  const int64_t bets_a = sum(a.bets);
  const int64_t bets_b = sum(b.bets);
  // Applies to every kind of step: while Timer1 runs, a bet may stay or grow but not shrink.
  if (t1_before) {
    for (int k = 0; k < kSlots; ++k) {
      if (b.bets[k] < a.bets[k]) {
        err << "a bet went down while a lamp run was under way (paid table cleared); ";
      }
    }
  }
  switch (step) {
    case Step::kMove:
      if (money_a != money_b || bets_a != bets_b) {
        err << "a move changed money or bets; ";
      }
      break;
    case Step::kWheel:
    case Step::kDblClick: {
      // A clearing is recognised by new_round going from set to unset within the step. Otherwise
      // the step is judged as a stake: money 100 to 99 with bets 5 to 6 passes as 1 = 1, and a
      // step that did nothing passes as 0 = 0.
      const bool cleared = a.new_round && !b.new_round;
      if (cleared) {
        if (money_a != money_b || bets_b != 0) {
          err << "a clearing must keep credits + win and empty the table; ";
        }
        if (t1_before) {
          err << "a table was cleared while Timer1 ran; ";
        }
      } else if (money_a - money_b != bets_b - bets_a) {
        err << "a stake must cost exactly what it adds to the table (" << money_a - money_b
            << " vs " << bets_b - bets_a << "); ";
      }
      break;
    }
    case Step::kPress:
      if (bets_a != bets_b) {
        err << "a press changed the bets; ";
      }
      // A press that leaves the money alone needs no further check. If it changed, it must be a
      // re-bet: with a total_bet of 8, money goes from 100 to 92, and Timer1 must be off before
      // the press and on after it.
      if (money_a != money_b) {
        if (money_a - money_b != b.total_bet) {
          err << "a press took " << money_a - money_b << ", not the re-bet " << b.total_bet << "; ";
        }
        if (t1_before) {
          err << "a re-bet was charged for a run already under way; ";
        }
        if (!t1_after) {
          err << "a re-bet was charged but no run launched; ";
        }
      }
      break;
    case Step::kTick:
      if (bets_a != bets_b || a.credits != b.credits) {
        err << "a tick changed the credits or the bets; ";
      }
      // Looks at the win before the tick, as a settlement may write a new one and would lose
      // whatever was still there.
      if (settled_lamp && a.win != 0) {
        err << "a lamp settlement replaced an uncollected win of " << a.win << "; ";
      }
      // A won double-up pays exactly twice its stake: nothing lost to the cap, nothing wrapped.
      if (settled_double && b.win != 0 && int64_t{b.win} != 2 * int64_t{a.win}) {
        err << "a double-up settled " << a.win << " to " << b.win << "; ";
      }
      // Covers the ticks in between, after which the timer is still running: the win may change
      // only on the tick that ends a run.
      if (!settled_lamp && !settled_double && a.win != b.win) {
        err << "a tick that settles nothing changed the win; ";
      }
      break;
  }
  return err.str();
}

// Each pass picks a random step, copies the state before it, performs it and checks the result
// with check_always and check_step. Failures name the step and the seed; the same seed replays the
// same walk with the same standard library, as the distributions may differ between libraries.
TEST(Soak, RandomPlayKeepsTheInvariants) {
  const int64_t steps = env_or("FM_SOAK_STEPS", 200000);
  const auto seed = static_cast<uint32_t>(env_or("FM_SOAK_SEED", 20240601));
  std::mt19937 gen(seed);
  ManualClock clock;
  RandomPorts ports(gen);
  // Gives 0..n-1, so n must be at least 1. Adding or removing a call shifts every later choice,
  // and a known seed then plays another game.
  auto roll = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); };

  // Held by pointer so that restart can replace it. The clock, the ports and the wheel accumulator
  // carry on across restarts, and the first two are declared earlier because the machine is built
  // on them.
  std::unique_ptr<Machine> m;
  WheelAccumulator wheel;
  bool ticked = false;
  long restarts = 0, lamp_runs = 0, doubles = 0, large_doubles = 0, rebets = 0;
  auto restart = [&] {
    m = std::make_unique<Machine>(clock, ports);
    m->set_start_values();
    ticked = false;
    ++restarts;
    // Some machines start near the top of the range, to drive the amounts into their limits;
    // always from a state the rules can reach (credits + win within the field).
    if (roll(2) == 0) {
      if (roll(2) == 0) {
        // Credits fall at most 19999 short of the limit and the win fills no more than the gap:
        // 5000 short gives a win of 0..5000.
        m->state.credits = kMaxAmount - roll(20000);
        m->state.win = roll(kMaxAmount - m->state.credits + 1);
      } else {
        m->state.credits = roll(20000);
        // The win lies between a quarter and just under half of kMaxAmount, less 20000. Doubled,
        // it stays more than 40000 below the limit, so with credits under 20000 a won double-up
        // still fits.
        m->state.win = kMaxAmount / 4 + roll(kMaxAmount / 4 - 20000);
      }
    }
  };
  restart();

  // The order matters: presses choose among the first three only, while moves choose among all
  // eleven.
  const Region targets[] = {start_button,  big_button,    small_button,  bet_button[0],
                            bet_button[1], bet_button[2], bet_button[3], bet_button[4],
                            bet_button[5], bet_button[6], bet_button[7]};
  for (int64_t i = 0; i < steps; ++i) {
    MachineState& s = m->state;
    const MachineState before = s;
    const bool t1_before = m->Timer1.enabled();
    bool settled_lamp = false, settled_double = false;
    Step step;
    // Out of 100 steps about 20 are moves, 25 wheel reports, 5 double clicks, 20 presses and 30
    // timer ticks.
    const int pick = roll(100);
    if (pick < 20) {
      step = Step::kMove;
      if (roll(4) != 0) {
        const Region& r = targets[roll(11)];
        // Stays strictly inside the edges: for left 10 and right 20, roll(9) gives x from 11 to
        // 19.
        m->FormMouseMove(r.left + 1 + roll(r.right - r.left - 1),
                         r.top + 1 + roll(r.bottom - r.top - 1));
      } else {
        m->FormMouseMove(roll(440) - 20, roll(640) - 20);
      }
    } else if (pick < 45) {
      step = Step::kWheel;
      // About 10 % of reports are -40, 9 % are 120 and the remaining 81 % are -120, as the second
      // roll is made only when the first fails.
      const int report = roll(10) == 0 ? -40 : (roll(10) == 0 ? 120 : -120);
      // Counts a negative result up to 0, so -2 makes two calls; zero or a positive result makes
      // none.
      for (int n = wheel.feed(report); n < 0; ++n) {
        m->FormMouseWheelDown();
      }
    } else if (pick < 50) {
      step = Step::kDblClick;
      m->FormDblClick();
    } else if (pick < 70) {
      step = Step::kPress;
      const Region& r = targets[roll(3)];
      m->FormMouseDown(r.left + 1 + roll(r.right - r.left - 1),
                       r.top + 1 + roll(r.bottom - r.top - 1));
      // s refers to the live state and before is a copy, so this compares the money across the
      // press. A difference means a charged re-bet, which check_step then verifies.
      rebets += (int64_t{before.credits} + before.win != int64_t{s.credits} + s.win) ? 1 : 0;
    } else {
      step = Step::kTick;
      TimerPair pair = m->timers();
      const auto due = pair.next_due_us();
      if (!due) {
        clock.now += 1000 * roll(700);  // idle time passes
        // With no timer due there is nothing to check, so the pass ends here, though it still
        // counts as one of the steps.
        continue;
      }
      WindowTimer* t = pair.next_due_by(*due);
      // The clock is moved to the due time before firing, so that whatever reads it during the
      // tick sees the moment the timer was due.
      clock.now = *due;
      t->fire();
      if (t == &m->Timer1) {
        ticked = true;
        // A timer that is off after its own tick has ended its run, and that is what counts as a
        // settlement here; likewise for Timer2 below.
        settled_lamp = !m->Timer1.enabled();
        lamp_runs += settled_lamp ? 1 : 0;
      } else {
        settled_double = !m->Timer2.enabled();
        doubles += settled_double ? 1 : 0;
        large_doubles += settled_double && before.win > kMaxAmount / 4 ? 1 : 0;
      }
    }
    const std::string always = check_always(s, ticked);
    ASSERT_EQ(always, "") << "step " << i << " (seed " << seed << ")";
    const std::string money =
        check_step(step, before, s, t1_before, m->Timer1.enabled(), settled_lamp, settled_double);
    ASSERT_EQ(money, "") << "step " << i << " (seed " << seed << ")";
    ASSERT_EQ(ports.bad_bound, 0) << "the rules asked for a draw below an unknown bound";

    const bool idle = !m->Timer1.enabled() && !m->Timer2.enabled();
    // Without credits, win or a running timer there is nothing left to play with. Other idle
    // machines are replaced about once in 500 passes, so that new starting amounts keep coming.
    const bool stuck = s.credits == 0 && s.win == 0 && idle;
    if (stuck || (idle && roll(500) == 0)) {
      // Destroys the machine that s refers to, so this has to stay the last thing in the pass.
      restart();
    }
  }
  // The walk must actually have played: otherwise the checks above prove little.
  EXPECT_GT(lamp_runs, steps / 2000) << "too few lamp runs settled in the walk";
  // With the default 200000 steps this asks for more than 10 double-ups, and the check above for
  // more than 100 lamp runs. In a short walk the divisions give 0, but at least one of each is
  // still required.
  EXPECT_GT(doubles, steps / 20000) << "too few double-ups settled in the walk";
  EXPECT_GT(rebets, 0) << "no re-bet was ever charged in the walk";
  EXPECT_GT(large_doubles, 0) << "no double-up near the cap was ever settled in the walk";
  std::cout << "soak: " << steps << " steps, " << lamp_runs << " lamp runs, " << doubles
            << " double-ups (" << large_doubles << " near the cap), " << rebets
            << " charged re-bets, " << restarts << " starts\n";
}

}  // namespace
}  // namespace machine
