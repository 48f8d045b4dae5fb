// A long random game through the rule code, checking the machine's invariants after every step.
//
// FM_SOAK_STEPS sets the number of steps (default 200000); FM_SOAK_SEED the generator's seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "machine/amounts.h"
#include "machine/regions.h"
#include "machine/rules.h"
#include "machine/wheel.h"

namespace machine {
namespace {

// The times of what the driver would print (ticks, cues, captions, pointer events), which must
// never go back.
class Timeline {
 public:
  explicit Timeline(const ManualClock& clock) : clock_(clock) {}
  void note(const char* what) { note_at(clock_.now, what); }
  void note_at(int64_t us, const char* what) {
    if (us < last_us_ && first_fault.empty()) {
      std::ostringstream err;
      err << what << " at " << us << " us came after " << last_what_ << " at " << last_us_ << " us";
      first_fault = err.str();
    }
    last_us_ = std::max(last_us_, us);
    last_what_ = what;
  }
  std::string first_fault;

 private:
  const ManualClock& clock_;
  int64_t last_us_ = 0;
  const char* last_what_ = "the start";
};

class RandomPorts : public Ports {
 public:
  RandomPorts(std::mt19937& gen, Timeline& timeline) : gen_(gen), timeline_(timeline) {}
  void play_cue(std::string_view) override {
    ++cues;
    timeline_.note("a cue");
  }
  void set_caption(std::string_view) override { timeline_.note("a caption"); }
  int random_below(int bound) override {
    if (bound != 24 && bound != 4) {
      bad_bound = bound;
    }
    return std::uniform_int_distribution<int>(0, bound - 1)(gen_);
  }
  long cues = 0;
  int bad_bound = 0;

 private:
  std::mt19937& gen_;
  Timeline& timeline_;
};

int64_t env_or(const char* name, int64_t fallback) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == '\0') {
    return fallback;
  }
  char* end = nullptr;
  const long long n = std::strtoll(v, &end, 10);
  return (*end == '\0' && n > 0) ? n : fallback;
}

int64_t sum(const std::array<int32_t, kSlots>& bets) {
  int64_t s = 0;
  for (int32_t b : bets) {
    s += b;
  }
  return s;
}

enum class Step { kMove, kWheel, kDblClick, kPress, kTick };

// What must hold after any step, whatever it was.
std::string check_always(const MachineState& s, bool ticked_before) {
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
  const int64_t money_a = int64_t{a.credits} + a.win;
  const int64_t money_b = int64_t{b.credits} + b.win;
  const int64_t bets_a = sum(a.bets);
  const int64_t bets_b = sum(b.bets);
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
      if (settled_lamp && a.win != 0) {
        err << "a lamp settlement replaced an uncollected win of " << a.win << "; ";
      }
      // A won double-up pays exactly twice its stake: nothing lost to the cap, nothing wrapped.
      if (settled_double && b.win != 0 && int64_t{b.win} != 2 * int64_t{a.win}) {
        err << "a double-up settled " << a.win << " to " << b.win << "; ";
      }
      if (!settled_lamp && !settled_double && a.win != b.win) {
        err << "a tick that settles nothing changed the win; ";
      }
      break;
  }
  return err.str();
}

// Credits charged for a table are charged once per run that plays it: what was charged since the
// last lamp settlement (stakes and re-bets alike) is exactly the table the next settlement plays,
// and no table that was paid for is cleared before a run has played it.
class Ledger {
 public:
  std::string after(Step step, const MachineState& a, const MachineState& b, bool settled_lamp) {
    std::ostringstream err;
    if (step == Step::kTick) {
      if (settled_lamp) {
        if (charged_ != sum(b.bets)) {
          err << "a run played a table of " << sum(b.bets) << " credits for which " << charged_
              << " were charged; ";
        }
        charged_ = 0;
      }
      return err.str();
    }
    const bool cleared = a.new_round && !b.new_round;
    if (cleared && charged_ != 0) {
      err << "a table paid with " << charged_ << " credits was cleared before a run played it; ";
    }
    charged_ += int64_t{a.credits} + a.win - (int64_t{b.credits} + b.win);
    return err.str();
  }
  int64_t charged() const { return charged_; }
  void restart() { charged_ = 0; }

 private:
  int64_t charged_ = 0;
};

TEST(Soak, RandomPlayKeepsTheInvariants) {
  const int64_t steps = env_or("FM_SOAK_STEPS", 200000);
  const auto seed = static_cast<uint32_t>(env_or("FM_SOAK_SEED", 20240601));
  std::mt19937 gen(seed);
  ManualClock clock;
  Timeline timeline(clock);
  RandomPorts ports(gen, timeline);
  Ledger ledger;
  auto roll = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); };

  std::unique_ptr<Machine> m;
  WheelAccumulator wheel;
  bool ticked = false;
  long restarts = 0, lamp_runs = 0, doubles = 0, large_doubles = 0, rebets = 0;
  long paid_through_doubles = 0, stalls = 0, late_beside_due = 0;
  auto restart = [&] {
    m = std::make_unique<Machine>(clock, ports);
    m->set_start_values();
    ledger.restart();
    ticked = false;
    ++restarts;
    // Some machines start near the top of the range, to drive the amounts into their limits;
    // always from a state the rules can reach (credits + win within the field).
    if (roll(2) == 0) {
      if (roll(2) == 0) {
        m->state.credits = kMaxAmount - roll(20000);
        m->state.win = roll(kMaxAmount - m->state.credits + 1);
      } else {
        m->state.credits = roll(20000);
        m->state.win = kMaxAmount / 4 + roll(kMaxAmount / 4 - 20000);
      }
    }
  };
  restart();

  const Region targets[] = {start_button,  big_button,    small_button,  bet_button[0],
                            bet_button[1], bet_button[2], bet_button[3], bet_button[4],
                            bet_button[5], bet_button[6], bet_button[7]};
  for (int64_t i = 0; i < steps; ++i) {
    MachineState& s = m->state;
    const MachineState before = s;
    const bool t1_before = m->Timer1.enabled();
    std::string errors;
    // Every check of one step (or of one tick of a step that delivers several).
    auto check = [&](Step step, const MachineState& a, bool t1_a, bool settled_lamp,
                     bool settled_double) {
      errors += check_always(s, ticked);
      errors += check_step(step, a, s, t1_a, m->Timer1.enabled(), settled_lamp, settled_double);
      errors += ledger.after(step, a, s, settled_lamp);
    };
    Step step;
    const int pick = roll(100);
    if (pick < 70) {
      timeline.note("a pointer event");
    }
    if (pick < 20) {
      step = Step::kMove;
      if (roll(4) != 0) {
        const Region& r = targets[roll(11)];
        m->FormMouseMove(r.left + 1 + roll(r.right - r.left - 1),
                         r.top + 1 + roll(r.bottom - r.top - 1));
      } else {
        m->FormMouseMove(roll(440) - 20, roll(640) - 20);
      }
    } else if (pick < 45) {
      step = Step::kWheel;
      const int report = roll(10) == 0 ? -40 : (roll(10) == 0 ? 120 : -120);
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
      rebets += (int64_t{before.credits} + before.win != int64_t{s.credits} + s.win) ? 1 : 0;
    } else {
      step = Step::kTick;
      TimerPair pair = m->timers();
      const auto due = pair.next_due_us();
      if (!due) {
        clock.now += 1000 * roll(700);  // idle time passes
        continue;
      }
      // Mostly the next tick comes on time; now and then the program stalls past it, and the
      // loop wakes and delivers what fell due, as the game's loop and fruit-sim's `stall` do.
      const bool stall = roll(20) == 0;
      const int64_t wake = stall ? *due + 1000 * roll(1200) : *due;
      stalls += stall ? 1 : 0;
      clock.now = wake;
      // The tick under way: it is checked when the next one begins, or when the delivery ends.
      struct Pending {
        bool timer1;
        MachineState before;
        bool t1_before;
      };
      std::optional<Pending> pending;
      auto finish = [&] {
        if (!pending) {
          return;
        }
        const bool settled_lamp = pending->timer1 && !m->Timer1.enabled();
        const bool settled_double = !pending->timer1 && !m->Timer2.enabled();
        ticked = ticked || pending->timer1;
        lamp_runs += settled_lamp ? 1 : 0;
        doubles += settled_double ? 1 : 0;
        large_doubles += settled_double && pending->before.win > kMaxAmount / 4 ? 1 : 0;
        // A double-up settling beside a paid table that no run has played yet.
        paid_through_doubles +=
            settled_double && !m->Timer1.enabled() && ledger.charged() > 0 ? 1 : 0;
        check(Step::kTick, pending->before, pending->t1_before, settled_lamp, settled_double);
        pending.reset();
      };
      bool any_late = false;
      const int delivered = pair.deliver_due(wake, [&](const WindowTimer& t, int64_t at) {
        finish();
        any_late = any_late || at > *t.due_us();
        timeline.note_at(at, "a tick");
        clock.now = at;
        pending = Pending{&t == &m->Timer1, m->state, m->Timer1.enabled()};
      });
      finish();
      clock.now = wake;
      late_beside_due += delivered == 2 && any_late ? 1 : 0;
      ASSERT_EQ(errors, "") << "step " << i << " (seed " << seed << ")";
      ASSERT_EQ(timeline.first_fault, "") << "step " << i << " (seed " << seed << ")";
    }
    if (step != Step::kTick) {
      check(step, before, t1_before, false, false);
    }
    ASSERT_EQ(errors, "") << "step " << i << " (seed " << seed << ")";
    ASSERT_EQ(timeline.first_fault, "") << "step " << i << " (seed " << seed << ")";
    ASSERT_EQ(ports.bad_bound, 0) << "the rules asked for a draw below an unknown bound";

    const bool idle = !m->Timer1.enabled() && !m->Timer2.enabled();
    const bool stuck = s.credits == 0 && s.win == 0 && idle;
    if (stuck || (idle && roll(500) == 0)) {
      restart();
    }
  }
  // The walk must actually have played: otherwise the checks above prove little.
  EXPECT_GT(lamp_runs, steps / 2000) << "too few lamp runs settled in the walk";
  EXPECT_GT(doubles, steps / 20000) << "too few double-ups settled in the walk";
  EXPECT_GT(rebets, 0) << "no re-bet was ever charged in the walk";
  EXPECT_GT(large_doubles, 0) << "no double-up near the cap was ever settled in the walk";
  EXPECT_GT(paid_through_doubles, 0)
      << "no double-up ever settled beside a paid table that no run had played";
  EXPECT_GT(late_beside_due, 0)
      << "no stall ever woke to a late tick of one timer beside a due tick of the other";
  std::cout << "soak: " << steps << " steps, " << lamp_runs << " lamp runs, " << doubles
            << " double-ups (" << large_doubles << " near the cap, " << paid_through_doubles
            << " beside a paid table), " << rebets << " charged re-bets, " << stalls << " stalls ("
            << late_beside_due << " with a late tick beside a due one), " << restarts
            << " starts\n";
}

}  // namespace
}  // namespace machine
