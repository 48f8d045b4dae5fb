// Tests of the game rules: betting, the start key and lamp run, payout, double-up, mended faults.
#include "machine/rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <string>
#include <vector>

#include "machine/amounts.h"
#include "machine/regions.h"

namespace machine {
namespace {

// Records every cue and caption; hands out the scripted draws in order.
class FakePorts : public Ports {
 public:
  // The view is copied into a std::string, so the record stays readable after the caller's text is
  // gone.
  void play_cue(std::string_view name) override { cues.emplace_back(name); }
  void set_caption(std::string_view text) override { captions.emplace_back(text); }
  // Takes the next scripted value and notes the bound asked for, so a test can prove that no draw
  // took place by finding bounds empty. An unscripted draw marks the test as failed but still
  // returns 0, which lets the rules carry on to a normal end.
  int random_below(int bound) override {
    bounds.push_back(bound);
    if (draws.empty()) {
      ADD_FAILURE() << "the rules drew a number (below " << bound << ") the test did not script";
      return 0;
    }
    const int v = draws.front();
    draws.pop_front();
    // EXPECT is needed here because the fatal ASSERT macros can be used only in functions that
    // return void.
    EXPECT_LT(v, bound) << "a scripted draw must lie below the bound the rules ask for";
    return v;
  }
  int count_cue(const std::string& name) const {
    return static_cast<int>(std::count(cues.begin(), cues.end(), name));
  }

  std::vector<std::string> cues;
  std::vector<std::string> captions;
  std::vector<int> bounds;
  std::deque<int> draws;
};

// One delivered timer tick. Rig::step appends them in the order they fire, and Rig::gaps later
// picks out those of one timer.
struct Tick {
  int timer;  // 1 or 2
  int64_t ms;
};

constexpr int kBig = 0;
constexpr int kSmall = 1;

// A machine after a successful start-up, with a fake clock and recording ports.
struct Rig {
  Rig() { m.set_start_values(); }

  MachineState& s() { return m.state; }
  // The midpoint of a region keeps clear of its bounds, so these helpers do not depend on whether
  // a bound itself belongs to the region.
  void move_to(const Region& r) { m.FormMouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
  void press(const Region& r) { m.FormMouseDown((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
  void press_start() { press(start_button); }
  void press_double(int choice) { press(choice == kBig ? big_button : small_button); }
  // Slots count from 1 here and in the tests' tables, while bet_button and bets are indexed from
  // 0. The pointer is moved first because the wheel call carries no position. With times 0 the
  // pointer moves and nothing is staked.
  void notch(int slot, int times = 1) {
    move_to(bet_button[slot - 1]);
    for (int i = 0; i < times; ++i) {
      m.FormMouseWheelDown();
    }
  }
  // Empties the last round's table (if it is one) and stakes `bets` with wheel notches.
  void place(const std::array<int, kSlots>& bets) {
    // On a last round's table the first accepted notch clears and stakes nothing. Spending one
    // notch on that beforehand makes the loop below stake exactly the numbers in bets. The
    // clearing also collects a win still on the meter.
    if (s().new_round) {
      notch(1);
    }
    for (int k = 0; k < kSlots; ++k) {
      notch(k + 1, bets[k]);
    }
  }
  // Delivers the next due tick at its own time; false when no timer counts down.
  bool step() {
    // Simulated time jumps straight to the earliest due tick, so a run of several seconds needs no
    // waiting and its gaps come out exact. When both timers run, their ticks are delivered one per
    // call, in due order.
    TimerPair pair = m.timers();
    const auto due = pair.next_due_us();
    if (!due) {
      return false;
    }
    WindowTimer* t = pair.next_due_by(*due);
    // The clock is set before fire(), so whatever the tick handler reads from it is the tick's own
    // due time. Clock values are microseconds; the record keeps milliseconds.
    clock.now = *due;
    ticks.push_back({t == &m.Timer1 ? 1 : 2, *due / 1000});
    t->fire();
    return true;
  }
  // Runs every started run to its end.
  void settle() {
    // The guard turns a run that re-arms its timer forever into a failure. ASSERT_LT leaves
    // settle() only, so the calling test continues after it.
    for (int guard = 0; step(); ++guard) {
      ASSERT_LT(guard, 100000) << "the runs never came to an end";
    }
  }
  // Launches a lamp run with `target` and lets it settle.
  void lamp_run(int target) {
    // The target is scripted before the press because the press itself draws it. Callers need a
    // staked table and an empty win meter: with a win showing, the press would collect and launch
    // nothing, and the ASSERT below would stop the helper.
    ports.draws.push_back(target);
    press_start();
    ASSERT_TRUE(m.Timer1.enabled()) << "the start press should have launched a lamp run";
    settle();
  }
  // Turns tick times into waiting times, the first one counted from the launch. Launched at 0 with
  // ticks at 401 and 852, the result is 401, 451. Ticks of the other timer are skipped, so two
  // runs side by side can be measured apart.
  std::vector<int64_t> gaps(int timer, int64_t launched_ms) const {
    std::vector<int64_t> out;
    int64_t last = launched_ms;
    for (const Tick& t : ticks) {
      if (t.timer == timer) {
        out.push_back(t.ms - last);
        last = t.ms;
      }
    }
    return out;
  }
  int64_t now_ms() const { return clock.now / 1000; }
  int32_t sum_bets() {
    int32_t sum = 0;
    for (int32_t b : s().bets) {
      sum += b;
    }
    return sum;
  }

  // Members are constructed in declaration order, so clock and ports must stand before m, whose
  // initializer receives them. Destruction runs the other way round, so both outlive the machine.
  ManualClock clock;
  FakePorts ports;
  Machine m{clock, ports};
  std::vector<Tick> ticks;
};

// ---------------------------------------------------------------------------------------------
// Start-up and pointer

TEST(StartUp, StartValuesAndTimersAtDesign) {
  Rig r;
  EXPECT_EQ(r.s().credits, 5000) << "the machine starts with 5000 credits";
  EXPECT_EQ(r.s().lamp_speed, 451) << "lamp speed at rest is 451";
  EXPECT_EQ(r.s().double_speed, 50) << "double-up speed at rest is 50";
  EXPECT_TRUE(r.s().new_round) << "the empty table counts as the last round's";
  EXPECT_EQ(r.m.Timer1.interval(), 401) << "Timer1's design interval is 401";
  EXPECT_EQ(r.m.Timer2.interval(), 50) << "Timer2's design interval is 50";
  EXPECT_FALSE(r.m.Timer1.enabled() || r.m.Timer2.enabled()) << "both timers start disabled";
}

TEST(Pointer, MoveRecordsPositionAndReportsTheHand) {
  struct Case {
    int x, y;
    bool hand;
  };
  // The points take in the start button and the pixel just left of it, both double-up buttons, the
  // first bet button and the gap beside it at x 58. The last one checks that a negative coordinate
  // is recorded unchanged.
  const Case cases[] = {{300, 570, true}, {267, 570, false}, {50, 570, true}, {100, 570, true},
                        {30, 500, true},  {58, 500, false},  {0, 0, false},   {-5, 700, false}};
  for (const Case& c : cases) {
    Rig r;
    EXPECT_EQ(r.m.FormMouseMove(c.x, c.y), c.hand) << "hand cursor at " << c.x << "," << c.y;
    EXPECT_EQ(r.s().mouse_x, c.x) << "mouse_x must record the move";
    EXPECT_EQ(r.s().mouse_y, c.y) << "mouse_y must record the move";
  }
}

TEST(Pointer, PressOnABetButtonDoesNothing) {
  Rig r;
  r.place({1, 0, 0, 0, 0, 0, 0, 0});
  // The copy is taken after place(), when one credit is staked and the table is fresh, so a press
  // that staked, charged or cleared would show as a difference.
  const MachineState before = r.s();
  r.press(bet_button[0]);
  EXPECT_EQ(r.s().credits, before.credits) << "a press on a bet button must not charge";
  EXPECT_EQ(r.s().bets, before.bets) << "a press on a bet button must not stake";
  EXPECT_FALSE(r.m.Timer1.enabled()) << "a press on a bet button must not launch";
}

// ---------------------------------------------------------------------------------------------
// Betting

TEST(Betting, FirstNotchOnlyClearsThenNotchesStakeWithTheSlotCue) {
  // The cue number is one above the slot number: slot 1 plays R_2 and slot 8 plays R_9.
  const char* cue[kSlots] = {"R_2", "R_3", "R_4", "R_5", "R_6", "R_7", "R_8", "R_9"};
  for (int slot = 1; slot <= kSlots; ++slot) {
    Rig r;
    r.notch(slot);
    EXPECT_TRUE(r.ports.cues.empty()) << "the first notch only clears the table, no cue";
    EXPECT_EQ(r.s().credits, 5000) << "the clearing notch must not charge";
    EXPECT_FALSE(r.s().new_round) << "clear_table ends the last round";
    EXPECT_FALSE(r.s().armed) << "the clearing notch stakes nothing, so it does not arm";
    r.notch(slot);
    EXPECT_EQ(r.s().credits, 4999) << "a wheel bet takes one credit (slot " << slot << ")";
    EXPECT_EQ(r.s().bets[slot - 1], 1) << "a wheel bet adds one to the slot";
    EXPECT_TRUE(r.s().armed) << "a paid bet arms the round";
    // The fatal check protects the indexing in the next line if no cue was recorded.
    ASSERT_EQ(r.ports.cues.size(), 1u) << "one cue per stake";
    EXPECT_EQ(r.ports.cues[0], cue[slot - 1]) << "cue of slot " << slot;
  }
}

// The cap is noticed late: reaching 99 leaves at_max[2] false, and the next notch, which finds 99
// already there, sets the flag without staking. The all-at-max start builds on this difference
// between a full slot and a flagged one.
TEST(Betting, WheelStopsAt99AndSetsTheFlag) {
  Rig r;
  r.notch(3);  // clears
  r.notch(3, 99);
  EXPECT_EQ(r.s().bets[2], 99) << "99 notches stake 99";
  EXPECT_EQ(r.s().credits, 5000 - 99) << "99 notches take 99 credits";
  EXPECT_EQ(r.ports.count_cue("R_4"), 99) << "every stake on slot 3 plays R_4";
  EXPECT_FALSE(r.s().at_max[2]) << "the flag is set only by a notch that finds the cap";
  r.notch(3);
  EXPECT_EQ(r.s().bets[2], 99) << "the hundredth notch stakes nothing";
  EXPECT_EQ(r.s().credits, 5000 - 99) << "the hundredth notch charges nothing";
  EXPECT_EQ(r.ports.cues.size(), 99u) << "the hundredth notch plays nothing";
  EXPECT_TRUE(r.s().at_max[2]) << "the hundredth notch sets at_max of slot 3";
}

// The rig is in its last round's state with a win of 40 and 3 on slot 1, so a notch that got
// through would clear the table and collect the win. Unchanged win, bets and new_round together
// show that the notch was refused before the clearing.
TEST(Betting, WheelRefusals) {
  struct Case {
    const char* what;
    int32_t credits;
    bool busy;
    bool over_button;
  };
  const Case cases[] = {
      {"no credits: not even the clearing", 0, false, true},
      {"busy", 100, true, true},
      {"pointer between two bet buttons", 100, false, false},
  };
  for (const Case& c : cases) {
    Rig r;
    r.s().credits = c.credits;
    r.s().busy = c.busy;
    r.s().win = 40;
    r.s().bets[0] = 3;
    if (c.over_button) {
      r.move_to(bet_button[0]);
    } else {
      r.m.FormMouseMove(58, 500);
    }
    r.m.FormMouseWheelDown();
    EXPECT_TRUE(r.s().new_round) << c.what << ": the table must stay the last round's";
    EXPECT_EQ(r.s().win, 40) << c.what << ": the win must stay on the meter";
    EXPECT_EQ(r.s().bets[0], 3) << c.what << ": the bets must stay";
    EXPECT_EQ(r.s().credits, c.credits) << c.what << ": nothing charged";
  }
}

TEST(Betting, NotchActsAtTheLastMovePosition) {
  Rig r;
  r.notch(3);  // clears
  // FormMouseWheelDown takes no coordinates, so the slot can come only from the position stored by
  // the last FormMouseMove.
  r.move_to(bet_button[2]);
  r.m.FormMouseWheelDown();
  EXPECT_EQ(r.s().bets[2], 1) << "the notch acts where the last mouse-move was";
}

TEST(Betting, ClearingMovesTheWinIntoCredits) {
  Rig r;
  r.s().win = 40;
  r.s().bets = {1, 2, 3, 4, 5, 6, 7, 8};
  // The pointer is over slot 5, yet that slot ends at 0 too: the clearing notch collects 40 into
  // 5000 and stakes nothing of its own.
  r.notch(5);
  EXPECT_EQ(r.s().credits, 5040) << "the clearing collects the win";
  EXPECT_EQ(r.s().win, 0) << "the win meter shows 0 after the clearing";
  EXPECT_EQ(r.s().bets, (std::array<int32_t, 8>{})) << "the clearing empties the table";
  EXPECT_TRUE(r.ports.cues.empty()) << "the clearing plays no cue";
}

// A max bet adds 99 to every slot and costs 8 * 99 = 792, so 791 credits change nothing and 792
// end at 0. It adds to what is there: 5 becomes 104. Slots at or above 99 take no more, and when
// that holds for all eight, the call sets their flags. The last two cases show that 792 credits
// are needed even for the clearing of an old table.
TEST(Betting, MaxBet) {
  struct Case {
    const char* what;
    int32_t credits;
    bool new_round;
    std::array<int32_t, 8> bets;
    std::array<int32_t, 8> bets_after;
    int32_t credits_after;
    bool all_flags;
  };
  const Case cases[] = {
      {"791 credits", 791, false, {5}, {5}, 791, false},
      {"792 credits", 792, false, {5}, {104, 99, 99, 99, 99, 99, 99, 99}, 0, false},
      {"all at cap",
       800,
       false,
       {99, 99, 99, 99, 120, 99, 99, 99},
       {99, 99, 99, 99, 120, 99, 99, 99},
       800,
       true},
      {"last round's table: only clears", 5000, true, {7, 7}, {}, 5000, false},
      {"last round's table, 791 credits: stays", 791, true, {7, 7}, {7, 7}, 791, false},
  };
  for (const Case& c : cases) {
    Rig r;
    r.s().credits = c.credits;
    r.s().new_round = c.new_round;
    r.s().bets = c.bets;
    r.m.FormDblClick();
    EXPECT_EQ(r.s().bets, c.bets_after) << c.what << ": bets after the max bet";
    EXPECT_EQ(r.s().credits, c.credits_after) << c.what << ": credits after the max bet";
    // This compares only whether all eight flags are set; false does not say that none of them is.
    EXPECT_EQ(std::all_of(r.s().at_max.begin(), r.s().at_max.end(), [](bool f) { return f; }),
              c.all_flags)
        << c.what << ": at_max flags";
    EXPECT_TRUE(r.ports.cues.empty()) << c.what << ": a max bet plays no cue";
    EXPECT_FALSE(r.m.Timer1.enabled()) << c.what << ": a max bet never launches by itself";
  }
}

// The three calls take different paths: clear the old table, stake 99 on each slot, then find each
// slot at the cap and set the flags. Credits go 5000, 4208, 4208.
TEST(Betting, ThreeDoubleClicksAfterStart) {
  Rig r;
  r.m.FormDblClick();
  EXPECT_EQ(r.s().credits, 5000) << "the first double-click only clears the empty table";
  r.m.FormDblClick();
  EXPECT_EQ(r.s().credits, 5000 - 792) << "the second takes 792";
  r.m.FormDblClick();
  EXPECT_EQ(r.s().credits, 5000 - 792) << "the third takes nothing";
  EXPECT_TRUE(std::all_of(r.s().at_max.begin(), r.s().at_max.end(), [](bool f) { return f; }))
      << "the third sets all eight at_max flags";
}

// ---------------------------------------------------------------------------------------------
// The all-at-max start

TEST(AllAtMax, NotchAnywhereLaunchesOnceAllFlagsAreSet) {
  Rig r;
  r.m.FormDblClick();
  r.m.FormDblClick();
  r.m.FormDblClick();  // all eight flags
  ASSERT_FALSE(r.m.Timer1.enabled()) << "a max bet must not launch";
  const int32_t credits = r.s().credits;
  r.ports.draws.push_back(3);
  // With the pointer off the bet buttons an ordinary notch would be refused, so the launch can
  // come only from the eight flags.
  r.m.FormMouseMove(5, 5);  // over no button
  r.m.FormMouseWheelDown();
  EXPECT_TRUE(r.m.Timer1.enabled()) << "a notch anywhere launches once all flags are set";
  EXPECT_EQ(r.s().target, 3) << "the all-at-max start draws the target";
  EXPECT_EQ(r.s().credits, credits) << "the all-at-max start never charges";
}

TEST(AllAtMax, TheNotchThatSetsTheEighthFlagLaunches) {
  Rig r;
  // After this each slot holds 99 but no flag is set, since each one was reached by a stake. The
  // loop's seven extra notches find the cap and set one flag each. The eighth then sets its flag
  // and launches within the same call.
  r.place({99, 99, 99, 99, 99, 99, 99, 99});
  for (int slot = 1; slot <= 7; ++slot) {
    r.notch(slot);
  }
  ASSERT_FALSE(r.m.Timer1.enabled()) << "seven flags do not launch";
  r.ports.draws.push_back(0);
  r.notch(8);
  EXPECT_TRUE(r.m.Timer1.enabled()) << "the notch that sets the eighth flag launches";
}

// ---------------------------------------------------------------------------------------------
// Start key

TEST(StartKey, EmptyTableLaunchesNothing) {
  Rig r;
  // A stale 17 is planted so that the recomputed 0 can be told from a field that was left alone.
  r.s().total_bet = 17;
  r.press_start();
  EXPECT_EQ(r.s().total_bet, 0) << "total_bet is recomputed on every call";
  EXPECT_FALSE(r.m.Timer1.enabled()) << "an empty table launches nothing";
  EXPECT_TRUE(r.ports.bounds.empty()) << "no draw for an empty table";
}

// Reaches the table of the last round with a win of 40 (8 on slot 8, lamp 2 pays x5).
void win_40(Rig& r) {
  // Staking takes the credits from 5000 to 4992. The run leaves 40 on the win meter, the 8 still
  // on the table and new_round set, so the next start press collects and the one after it re-bets
  // the same table.
  r.place({0, 0, 0, 0, 0, 0, 0, 8});
  r.lamp_run(2);
  ASSERT_EQ(r.s().lamp_pos, 2) << "the first run with target 2 stops on lamp 2";
  ASSERT_EQ(r.s().win, 40) << "8 on slot 8 at lamp 2 pays 40";
}

// A start press does one job at a time: with a win on the meter it collects, and only the next
// press pays for the table again. Credits go 4992, 5032, 5024.
TEST(StartKey, CollectThenReBet) {
  Rig r;
  win_40(r);
  const int32_t credits = r.s().credits;
  r.ports.cues.clear();
  r.press_start();
  EXPECT_EQ(r.s().credits, credits + 40) << "the first press collects the win";
  EXPECT_EQ(r.s().win, 0) << "the collect empties the win meter";
  EXPECT_EQ(r.ports.cues, std::vector<std::string>{"R_1"}) << "the collect plays R_1";
  EXPECT_FALSE(r.m.Timer1.enabled()) << "the collecting press starts nothing";
  r.ports.draws.push_back(9);
  r.press_start();
  EXPECT_EQ(r.s().credits, credits + 40 - 8) << "the second press charges the re-bet";
  EXPECT_EQ(r.s().total_bet, 8) << "total_bet of the re-bet";
  EXPECT_TRUE(r.s().armed) << "the re-bet arms";
  // new_round stays set although the table has now been paid for. Code that decides about clearing
  // therefore cannot rely on new_round alone; the later tests with a launched re-bet turn on this.
  EXPECT_TRUE(r.s().new_round) << "the re-bet table is still the last round's";
  EXPECT_TRUE(r.m.Timer1.enabled()) << "the re-bet launches";
  EXPECT_EQ(r.s().target, 9) << "the re-bet draws the target";
}

TEST(StartKey, ReBetRefusedWithoutEnoughCredits) {
  Rig r;
  r.s().bets = {50};
  r.s().credits = 30;
  // armed is set by hand to a value the refusal has to change, otherwise the check that it is
  // cleared could pass with nothing done.
  r.s().armed = true;
  r.press_start();
  EXPECT_EQ(r.s().credits, 30) << "a refused re-bet charges nothing";
  EXPECT_FALSE(r.s().armed) << "a refused re-bet clears armed";
  EXPECT_FALSE(r.m.Timer1.enabled()) << "a refused re-bet launches nothing";
  EXPECT_EQ(r.s().bets[0], 50) << "the table stays";
  EXPECT_TRUE(r.s().new_round) << "the table stays the last round's";
}

TEST(StartKey, PressWhileRunningChangesNothing) {
  Rig r;
  r.place({1});
  r.ports.draws.push_back(0);
  r.press_start();
  // busy goes up at the first tick, not at the launch, so one tick must pass before the run counts
  // as running. No further draw is scripted: if the press drew a number, FakePorts would fail the
  // test by itself.
  r.step();  // first tick: busy
  const MachineState before = r.s();
  r.press_start();
  EXPECT_EQ(r.s().credits, before.credits) << "a press during a run must change nothing";
  EXPECT_EQ(r.s().target, before.target) << "a press during a run must draw nothing";
}

// ---------------------------------------------------------------------------------------------
// The lamp run

// The gaps of a lamp run of `n` ticks, as the pacing table gives them (10 ms shortest period).
std::vector<int64_t> lamp_gaps(int64_t first, int n) {
  // The run speeds up, holds and slows down. After the first gap come nine from 451 down to 51 in
  // steps of 50, then gaps of 10, and the last eleven are 10, 51, 101 and so on up to 501. For n =
  // 72 the 10 ms stretch covers k = 10 to 60. The shortest run tested, 47 ticks, still keeps the
  // two ramps apart.
  std::vector<int64_t> g{first};
  for (int k = 1; k < n; ++k) {
    const int from_end = n - k;  // gaps between the last twelve ticks: from_end 11 .. 1
    if (k <= 9) {
      g.push_back(451 - 50 * (k - 1));
    } else if (from_end <= 11) {
      // At from_end 11 the formula gives 1, which the 10 ms floor lifts to 10; at from_end 1 it
      // gives 1 + 50 * 10 = 501, the wait before the stop tick.
      g.push_back(std::max<int64_t>(10, 1 + 50 * (11 - from_end)));
    } else {
      g.push_back(10);
    }
  }
  for (int64_t& v : g) {
    v = std::max<int64_t>(v, 10);
  }
  return g;
}

TEST(LampRun, CaptionTraceOfTheFirstRun) {
  Rig r;
  r.place({1});
  r.lamp_run(5);
  // Each tick writes one caption, so the number of captions is the length of the run: 72 + 5 = 77,
  // the number that also stands after "ra:" in both captions. The one after "rb:" counts from 1 to
  // 77.
  ASSERT_EQ(r.ports.captions.size(), 77u) << "the first run with target 5 has 77 ticks";
  EXPECT_EQ(r.ports.captions.front(), "401-j:1-r:5-ra:77--rb:1__") << "first caption";
  EXPECT_EQ(r.ports.captions.back(), "601-j:5-r:5-ra:77--rb:77__") << "last caption";
}

// A first run takes 72 + target ticks and stops on the target, with 0 meaning lamp 24. A later run
// takes 72 + target - lamp_steps, where lamp_steps is the last stop lamp + 1, and stops one lamp
// before its target. After lamp 5 with target 6 that is 72 + 6 - 6 = 72 ticks, ending on 5 again;
// after lamp 24 with target 0 it is 72 - 25 = 47, ending on 23.
TEST(LampRun, LengthStopLampGapsAndCues) {
  struct Case {
    const char* what;
    int earlier_target;  // -1: this is the first run after start
    int target;
    int ticks;
    int stop_lamp;
    int64_t first_gap;
    int quiet_slot;  // a slot that does not pay on the stop lamp, so R_1 can be counted alone
  };
  const Case cases[] = {
      {"first run, target 0", -1, 0, 72, 24, 401, 7},
      {"first run, target 5", -1, 5, 77, 5, 401, 7},
      {"first run, target 23", -1, 23, 95, 23, 401, 7},
      {"after lamp 24, target 0", 0, 0, 47, 23, 551, 8},
      {"after lamp 24, target 1", 0, 1, 48, 24, 551, 8},
      {"after lamp 5, target 6", 5, 6, 72, 5, 551, 8},
      {"after lamp 23, target 23", 23, 23, 71, 22, 551, 8},
  };
  for (const Case& c : cases) {
    Rig r;
    // An earlier run is played out first to give the measured run its starting lamp. It also
    // leaves Timer1 at 551, which becomes the first gap in place of the 401 of a fresh machine.
    if (c.earlier_target >= 0) {
      r.place({1});
      r.lamp_run(c.earlier_target);
    }
    // The slot must not pay on the stop lamp, as a payout cue would spoil the count of 21. Slot 7
    // serves for lamps 24, 5 and 23; the later runs also stop on lamp 22, which pays slot 7, so
    // they use slot 8.
    std::array<int, kSlots> bets{};
    bets[c.quiet_slot - 1] = 1;
    // The earlier run may have won, for instance 50 on lamp 24. The clearing notch inside place()
    // collects that, so the start press further down launches and does not merely collect.
    r.place(bets);
    // Ticks, cues and captions of the earlier run and of the staking are dropped, so the counts
    // below belong to the measured run alone.
    r.ticks.clear();
    r.ports.cues.clear();
    r.ports.captions.clear();
    r.ports.draws.push_back(c.target);
    const int64_t launched = r.now_ms();
    r.press_start();
    r.settle();
    EXPECT_EQ(r.s().lamp_pos, c.stop_lamp) << c.what << ": stop lamp";
    EXPECT_EQ(static_cast<int>(r.ticks.size()), c.ticks) << c.what << ": number of ticks";
    EXPECT_EQ(r.gaps(1, launched), lamp_gaps(c.first_gap, c.ticks)) << c.what << ": tick gaps";
    EXPECT_EQ(r.ports.count_cue("R_1"), 21) << c.what << ": R_1 on 9 + 12 ticks";
    EXPECT_EQ(r.ports.cues.size(), 21u) << c.what << ": no other cue when the row pays nothing";
    EXPECT_EQ(r.s().lamp_steps, c.stop_lamp + 1) << c.what << ": lamp_steps after the stop";
    EXPECT_EQ(r.s().lamp_speed, 451) << c.what << ": speed back at rest";
    EXPECT_EQ(r.s().lamp_ticks, 0) << c.what << ": ticks reset";
    EXPECT_EQ(r.m.Timer1.interval(), 551) << c.what << ": the stop tick leaves 551";
    EXPECT_FALSE(r.m.Timer1.enabled()) << c.what << ": the stop disables Timer1";
    EXPECT_FALSE(r.s().busy) << c.what << ": not busy after the settlement";
    // The phase follows the lamp in a cycle of three: lamp 5 gives (5 - 1) % 3 + 1 = 2, lamp 24
    // gives 3.
    EXPECT_EQ(r.s().odds_phase_a, (c.stop_lamp - 1) % 3 + 1) << c.what << ": odds phase";
    EXPECT_EQ(r.s().odds_phase_b, r.s().odds_phase_a) << c.what << ": both phases equal";
  }
}

// ---------------------------------------------------------------------------------------------
// Payout

TEST(Payout, AllTwentyFourLamps) {
  struct Row {
    int lamp, slot;
    int multiplier;  // 0: pays nothing (win := 0)
    // The cue goes with the lamp, not with the slot. For most lamps it is R_1 followed by the slot
    // number, but lamp 23 pays slot 5 with R_11 and lamp 24 pays slot 1 with R_18.
    const char* cue;
  };
  // Multipliers as they fall at each lamp's odds phase ((lamp - 1) mod 3) + 1.
  const Row rows[] = {
      {1, 1, 100, "R_11"}, {2, 8, 5, "R_18"},   {3, 6, 2, "R_16"},   {4, 6, 10, "R_16"},
      {5, 4, 30, "R_14"},  {6, 4, 2, "R_14"},   {7, 0, 0, ""},       {8, 8, 5, "R_18"},
      {9, 7, 2, "R_17"},   {10, 7, 10, "R_17"}, {11, 5, 20, "R_15"}, {12, 5, 2, "R_15"},
      {13, 2, 40, "R_12"}, {14, 8, 5, "R_18"},  {15, 8, 2, "R_18"},  {16, 6, 10, "R_16"},
      {17, 3, 30, "R_13"}, {18, 3, 2, "R_13"},  {19, 0, 0, ""},      {20, 8, 5, "R_18"},
      {21, 2, 2, "R_12"},  {22, 7, 10, "R_17"}, {23, 5, 20, "R_11"}, {24, 1, 50, "R_18"},
  };
  // Eight different stakes make a payout from the wrong slot visible: lamp 5 must give 4 * 30 =
  // 120, and no neighbouring slot's stake times 30 gives that.
  const std::array<int32_t, 8> bets = {1, 2, 3, 4, 5, 6, 7, 8};
  for (const Row& row : rows) {
    Rig r;
    r.s().bets = bets;
    r.s().win = 0;
    r.s().lamp_pos = row.lamp;
    // No run is played here, so the phases a run would have left for this lamp are set by hand;
    // take_allscore chooses the odds from them.
    r.s().odds_phase_a = r.s().odds_phase_b = (row.lamp - 1) % 3 + 1;
    // This and the next three lines put each field at the opposite of what the end of a run
    // leaves, so that the checks after the call prove it was written.
    r.s().at_max.fill(true);
    r.s().busy = true;
    r.s().armed = true;
    r.s().new_round = false;
    r.m.take_allscore();
    if (row.multiplier == 0) {
      EXPECT_EQ(r.s().win, 0) << "lamp " << row.lamp << " pays nothing";
      EXPECT_TRUE(r.ports.cues.empty()) << "lamp " << row.lamp << " plays no cue";
    } else {
      EXPECT_EQ(r.s().win, bets[row.slot - 1] * row.multiplier) << "win at lamp " << row.lamp;
      EXPECT_EQ(r.ports.cues, std::vector<std::string>{row.cue}) << "cue at lamp " << row.lamp;
    }
    EXPECT_EQ(r.s().bets, bets) << "the bets stay on the table (lamp " << row.lamp << ")";
    EXPECT_FALSE(r.s().busy) << "end_run clears busy";
    EXPECT_FALSE(r.s().armed) << "end_run clears armed";
    EXPECT_TRUE(r.s().new_round) << "end_run sets new_round";
    EXPECT_TRUE(std::none_of(r.s().at_max.begin(), r.s().at_max.end(), [](bool f) { return f; }))
        << "end_run clears every at_max flag";

    // The same lamp with no bet on its slot: the win stays, no cue.
    Rig empty;
    empty.s().bets = bets;
    // Lamps 7 and 19 have slot 0, meaning no slot; without this test the index would be -1.
    if (row.slot != 0) {
      empty.s().bets[row.slot - 1] = 0;
    }
    // 123 stands for an earlier win. A paying lamp whose slot is empty leaves it untouched, while
    // lamps 7 and 19 set it to 0 whatever lies on the table.
    empty.s().win = 123;
    empty.s().lamp_pos = row.lamp;
    empty.s().odds_phase_a = empty.s().odds_phase_b = (row.lamp - 1) % 3 + 1;
    empty.m.take_allscore();
    EXPECT_EQ(empty.s().win, row.multiplier == 0 ? 0 : 123)
        << "lamp " << row.lamp << " without a bet on its slot must leave the win (7, 19 zero it)";
    EXPECT_TRUE(empty.ports.cues.empty()) << "lamp " << row.lamp << " without a bet: no cue";
  }
}

TEST(Payout, OddsMultipliersFollowTheLeftPhase) {
  struct Case {
    int phase, odds_a, odds_b;
  };
  const Case cases[] = {{1, 40, 10}, {2, 30, 20}, {3, 20, 15}};
  for (const Case& c : cases) {
    Rig r;
    // Lamp 7 pays no slot, so the call does nothing here but choose the odds and end the run.
    r.s().lamp_pos = 7;
    r.s().odds_phase_a = c.phase;
    // The right phase is given a different value on purpose, 2 beside a left phase of 1 for
    // instance. If odds_b were chosen by it, the expected 10 would come out as 20.
    r.s().odds_phase_b = c.phase % 3 + 1;  // must not be read
    r.m.take_allscore();
    EXPECT_EQ(r.s().odds_a, c.odds_a) << "odds_a for phase " << c.phase;
    EXPECT_EQ(r.s().odds_b, c.odds_b) << "odds_b is chosen by the left phase " << c.phase;
  }
}

TEST(Payout, ThroughARealRun) {
  struct Case {
    const char* what;
    std::array<int, 8> bets;
    int target;
    int32_t win;
    const char* cue;
  };
  const Case cases[] = {
      {"3 on slot 5, lamp 23", {0, 0, 0, 0, 3}, 23, 60, "R_11"},
      {"2 on slot 1, lamp 24", {2}, 0, 100, "R_18"},
      {"2 on slot 1, lamp 1", {2}, 1, 200, "R_11"},
      {"7 on slot 2, lamp 13", {0, 7}, 13, 280, "R_12"},
  };
  for (const Case& c : cases) {
    Rig r;
    r.place(c.bets);
    // The cues of the stakes are dropped, so the list holds the run's own cues and its last two
    // entries can be judged.
    r.ports.cues.clear();
    r.lamp_run(c.target);
    EXPECT_EQ(r.s().win, c.win) << c.what;
    ASSERT_FALSE(r.ports.cues.empty()) << c.what << ": cues of the run";
    EXPECT_EQ(r.ports.cues.back(), c.cue) << c.what << ": the payout cue comes last";
    EXPECT_EQ(r.ports.cues[r.ports.cues.size() - 2], "R_1")
        << c.what << ": the stop tick's R_1 comes right before the payout cue";
  }
}

TEST(Payout, LargestLampWin) {
  Rig r;
  // A slot at 98 is still below the cap of 99, so the max bet adds its full 99 and brings it to
  // 197. Target 1 then stops the first run on lamp 1, which pays slot 1 the highest multiplier of
  // the table, 100.
  r.place({98});
  r.m.FormDblClick();
  ASSERT_EQ(r.s().bets[0], 197) << "98 plus a max bet";
  r.lamp_run(1);
  EXPECT_EQ(r.s().win, 197 * 100) << "the largest win of a lamp run";
}

// ---------------------------------------------------------------------------------------------
// Double-up

// The gaps of a double-up with target t, as its pacing table gives them.
std::vector<int64_t> double_gaps(int64_t first, int t) {
  std::vector<int64_t> g{first};
  // A double-up with target t has t + 12 ticks. The gaps stay at 50 through k = t + 1, then grow
  // by 50 per tick up to 550. For t = 0 they are the first gap, then 50, 100, 150 and so on to
  // 550.
  for (int k = 1; k < t + 12; ++k) {
    g.push_back(k <= t + 1 ? 50 : 50 * (k - t));
  }
  return g;
}

TEST(DoubleUp, NothingWithoutAWin) {
  Rig r;
  r.press_double(kBig);
  r.press_double(kSmall);
  EXPECT_FALSE(r.m.Timer2.enabled()) << "no double-up without a win";
  EXPECT_TRUE(r.ports.bounds.empty()) << "no draw without a win";
  EXPECT_TRUE(r.ports.cues.empty()) << "no cue without a win";
}

TEST(DoubleUp, OutcomesOnFirstAndLaterRuns) {
  struct Gamble {
    int target;
    int choice;
  };
  struct Case {
    const char* what;
    std::vector<Gamble> gambles;  // all but the last must be won
  };
  const Case cases[] = {
      {"first, t0, small", {{0, kSmall}}},
      {"first, t0, big", {{0, kBig}}},
      {"first, t1, big", {{1, kBig}}},
      {"first, t2, small", {{2, kSmall}}},
      {"first, t3, big", {{3, kBig}}},
      {"second, t1, big", {{0, kSmall}, {1, kBig}}},
      {"second, t1, small", {{0, kSmall}, {1, kSmall}}},
      {"second, t2, big", {{0, kSmall}, {2, kBig}}},
      {"third, t3, small", {{0, kSmall}, {1, kBig}, {3, kSmall}}},
  };
  for (const Case& c : cases) {
    Rig r;
    win_40(r);
    int32_t stake = 40;
    for (size_t i = 0; i < c.gambles.size(); ++i) {
      const Gamble& g = c.gambles[i];
      // bigsmall_pos is 0 until a double-up has settled, and the outcome follows a different rule
      // for the first one.
      const bool first = r.s().bigsmall_pos == 0;
      // The position that will be judged, as the outcome rule states it.
      const int shown = r.s().bigsmall_pos;
      // On the first double-up an even target judges position 1, an odd one position 2. Later an
      // odd target judges the position shown and an even one the other. In "third, t3, small" the
      // first gamble judges 1 and shows 2, the second judges 2 and shows 1, the third judges 1:
      // small wins and 40 has become 320.
      const int judged =
          first ? (g.target % 2 == 0 ? 1 : 2) : (g.target % 2 == 1 ? shown : 3 - shown);
      // Small wins on position 1 and big on position 2.
      const bool wins = (judged == 1) == (g.choice == kSmall);
      r.ticks.clear();
      r.ports.cues.clear();
      r.ports.draws.push_back(g.target);
      const int64_t pressed = r.now_ms();
      r.press_double(g.choice);
      ASSERT_TRUE(r.m.Timer2.enabled()) << c.what << ": the press must start a double-up";
      EXPECT_EQ(r.s().win, stake) << c.what << ": the win stays on the meter during the run";
      r.settle();
      // The last tick of a double-up leaves Timer2 at 600, so a later one waits 600 ms for its
      // first tick where the first one waits the design interval of 50.
      EXPECT_EQ(r.gaps(2, pressed), double_gaps(first ? 50 : 600, g.target))
          << c.what << ": gaps of gamble " << i;
      EXPECT_EQ(r.ports.count_cue("R_1"), 11) << c.what << ": R_1 on ticks t+1 .. t+11";
      EXPECT_EQ(r.ports.cues.back(), wins ? "R_19" : "R_20") << c.what << ": result cue";
      EXPECT_EQ(r.s().win, wins ? stake * 2 : 0) << c.what << ": result of gamble " << i;
      EXPECT_EQ(r.s().bigsmall_pos, 3 - judged)
          << c.what << ": the indicator shows the other position from the judged one";
      EXPECT_EQ(r.m.Timer2.interval(), 600) << c.what << ": the last tick leaves 600";
      EXPECT_EQ(r.s().double_speed, 50) << c.what << ": speed back at rest";
      EXPECT_EQ(r.s().double_ticks, 0) << c.what << ": ticks reset";
      EXPECT_TRUE(r.s().new_round && !r.s().busy && !r.s().armed) << c.what << ": end_run";
      stake = r.s().win;
      // A lost gamble leaves a win of 0, from which no further double-up can start, so a case that
      // lost too early would not test its last gamble.
      if (i + 1 < c.gambles.size()) {
        ASSERT_TRUE(wins) << c.what << ": the case must win all but its last gamble";
      }
    }
  }
}

TEST(DoubleUp, TheLastChoiceBeforeTheLastTickIsJudged) {
  Rig r;
  win_40(r);
  r.ports.draws.push_back(0);  // first double-up, t 0: position 1 judged, small pays
  // With target 0 position 1 is judged, so this first choice, big, would lose. The win of 80 at
  // the end therefore proves that the later choice replaced it.
  r.press_double(kBig);
  r.step();
  r.step();
  // Another 0 is scripted in case the second press draws. The target is 0 either way, so the run
  // keeps its 0 + 12 = 12 ticks.
  r.ports.draws.push_back(0);
  r.press_double(kSmall);
  EXPECT_EQ(r.s().double_ticks, 2) << "a second press must not reset the run";
  r.settle();
  int ticks = 0;
  for (const Tick& t : r.ticks) {
    ticks += t.timer == 2 ? 1 : 0;
  }
  EXPECT_EQ(ticks, 12) << "the run is not restarted by the second press";
  EXPECT_EQ(r.s().win, 80) << "the small choice made last is judged and wins";
}

TEST(DoubleUp, StartPressAfterAWonDoubleUpCollects) {
  Rig r;
  win_40(r);
  r.ports.draws.push_back(0);
  r.press_double(kSmall);
  r.settle();
  ASSERT_EQ(r.s().win, 80) << "small wins at t 0 on the first double-up";
  const int32_t credits = r.s().credits;
  r.ports.cues.clear();
  r.press_start();
  EXPECT_EQ(r.s().credits, credits + 80) << "the start press collects the doubled win";
  EXPECT_EQ(r.ports.cues, std::vector<std::string>{"R_1"}) << "the collect plays R_1";
  EXPECT_FALSE(r.m.Timer1.enabled()) << "the collect starts nothing";
}

// ---------------------------------------------------------------------------------------------
// Mended faults

// A re-bet run launched but not yet ticking: the table of 8 on slot 8 is paid once.
void launch_rebet(Rig& r, int target) {
  // Credits go 4992 after the first stake, 5032 after the collect and 5024 after the re-bet.
  // Between launch and first tick Timer1 is enabled, busy is still false and new_round still true:
  // the state in which a paid table looks most like an old one.
  win_40(r);
  r.press_start();  // collects
  r.ports.draws.push_back(target);
  r.press_start();  // re-bets
  ASSERT_TRUE(r.m.Timer1.enabled() && !r.s().busy) << "the re-bet run must be Launched";
}

TEST(MendedFaults, ASecondStartPressBeforeTheFirstTickDoesNotChargeAgain) {
  Rig r;
  launch_rebet(r, 7);
  const int32_t credits = r.s().credits;
  // A different number is scripted for the second press, so the target shows that the press was
  // accepted and drew again, although it charged nothing.
  r.ports.draws.push_back(12);
  r.press_start();
  EXPECT_EQ(r.s().credits, credits) << "a re-bet must not charge twice for one run";
  EXPECT_TRUE(r.s().armed) << "armed stays as it was";
  EXPECT_EQ(r.s().target, 12) << "the second press still draws a new target";
  r.settle();
  EXPECT_EQ(r.s().credits, credits) << "the run must settle without a further charge";
}

TEST(MendedFaults, BetActionsBeforeTheFirstTickDoNotClearAPaidTable) {
  struct Case {
    const char* what;
    bool wheel;  // else a double-click
  };
  const Case cases[] = {{"wheel notch", true}, {"double-click", false}};
  for (const Case& c : cases) {
    Rig r;
    launch_rebet(r, 3);  // the second run from lamp 2 with target 3 stops on lamp 2 again
    const int32_t credits = r.s().credits;
    // With new_round still set, either action would normally clear the table and stake nothing.
    // Here the table has been paid for and its run launched, so both must leave it alone.
    if (c.wheel) {
      r.notch(4);
    } else {
      r.m.FormDblClick();
    }
    EXPECT_EQ(r.s().bets[7], 8) << c.what << ": the paid table must not be cleared";
    EXPECT_EQ(r.s().credits, credits) << c.what << ": nothing charged or collected";
    r.settle();
    EXPECT_EQ(r.s().lamp_pos, 2) << c.what << ": the run stops on lamp 2";
    // The earlier 40 was collected before the re-bet, so this 40 can come only from the second
    // run: 8 on slot 8 times 5.
    EXPECT_EQ(r.s().win, 40) << c.what << ": the paid run pays on the bets it was paid for";
  }
}

TEST(MendedFaults, FreshBetsBeforeTheFirstTickStillCount) {
  Rig r;
  r.place({0, 0, 0, 0, 0, 0, 0, 1});
  r.ports.draws.push_back(2);
  r.press_start();
  // new_round is false on a fresh table, so there is nothing to clear and more stakes are allowed
  // until the first tick. The slot goes from 1 to 3 by notches and to 102 by the max bet, and lamp
  // 2 pays 102 * 5 = 510.
  r.notch(8, 2);
  r.m.FormDblClick();
  EXPECT_EQ(r.s().bets[7], 3 + 99) << "fresh tables still take paid bets while Launched";
  r.settle();
  EXPECT_EQ(r.s().win, 102 * 5) << "the extra bets count at the settlement";
}

// A double-up that settles in the middle of a lamp run: its end_run sets new_round and clears
// busy while Timer1 still runs. Returns with the double-up just settled.
void double_up_settles_mid_run(Rig& r, bool fresh) {
  win_40(r);
  r.ports.draws.push_back(0);
  r.press_double(kSmall);  // Launched: the win stays on the meter
  // Either way the 40 leaves the win meter while the double-up is already launched, because a
  // start press with a win showing would collect and not launch the lamp run.
  if (fresh) {
    r.notch(8);     // clears the table and so collects the win
    r.notch(8, 4);  // fresh, paid bets
  } else {
    r.press_start();  // collects the win
  }
  // This is the second lamp run and the first one stopped on lamp 2, so target 3 stops on lamp 2
  // again and slot 8 pays.
  r.ports.draws.push_back(3);
  r.press_start();  // launches the lamp run (charges the re-bet when not fresh)
  ASSERT_TRUE(r.m.Timer1.enabled() && r.m.Timer2.enabled()) << "both runs must be under way";
  // Both runs are launched at the same clock time. The double-up ends after 50 + 50 * 66 = 3350
  // ms, the lamp run after about 6 seconds, so this loop leaves the lamp run in its middle.
  for (int guard = 0; r.m.Timer2.enabled(); ++guard) {
    ASSERT_LT(guard, 1000) << "the double-up never settled";
    ASSERT_TRUE(r.step()) << "a timer must be counting down";
  }
  ASSERT_TRUE(r.m.Timer1.enabled()) << "the lamp run must still be going";
  // busy false and new_round true are the marks of a finished round, though Timer1 still runs. Any
  // action that trusted these two flags alone would take the paid table for an old one.
  ASSERT_FALSE(r.s().busy) << "the double-up's settlement cleared busy";
  ASSERT_TRUE(r.s().new_round) << "the double-up's settlement set new_round";
}

TEST(MendedFaults, DoubleUpSettlingMidRunLeavesThePaidTable) {
  struct Case {
    const char* what;
    bool fresh;
    int action;  // 0 start press, 1 wheel notch, 2 double-click
  };
  const Case cases[] = {
      {"re-bet run, start press", false, 0},  {"re-bet run, wheel notch", false, 1},
      {"re-bet run, double-click", false, 2}, {"fresh run, start press", true, 0},
      {"fresh run, wheel notch", true, 1},    {"fresh run, double-click", true, 2},
  };
  for (const Case& c : cases) {
    Rig r;
    double_up_settles_mid_run(r, c.fresh);
    const int32_t credits = r.s().credits;
    const std::array<int32_t, 8> bets = r.s().bets;
    // An empty table would make the comparisons below pass without testing anything.
    ASSERT_GT(bets[7], 0) << c.what << ": the run is on slot 8";
    if (c.action == 0) {
      r.ports.draws.push_back(5);  // drawn only if the rules decide to
      r.press_start();
      // A number the press did not take is thrown away, so it cannot be left over for a later
      // draw.
      r.ports.draws.clear();
    } else if (c.action == 1) {
      r.notch(2);
    } else {
      r.m.FormDblClick();
    }
    EXPECT_EQ(r.s().credits, credits) << c.what << ": the run must not be paid twice";
    EXPECT_EQ(r.s().bets, bets) << c.what << ": the paid table must not be cleared";
    r.settle();
    EXPECT_EQ(r.s().lamp_pos, 2) << c.what << ": the lamp run stops on lamp 2";
    // The re-bet run holds 8 on slot 8 and pays 40; the fresh one holds 4 and pays 20.
    EXPECT_EQ(r.s().win, bets[7] * 5) << c.what << ": the run pays on its paid bets";
  }
}

TEST(MendedFaults, LargestWinOfATable) {
  struct Case {
    const char* what;
    std::array<int32_t, kSlots> bets;
    int64_t largest;
  };
  const Case cases[] = {
      {"an empty table", {}, 0},
      {"slot 1 pays up to 100 times", {197}, 19700},
      {"slot 2 up to 40 times (odds_a)", {0, 3}, 120},
      {"slot 5 up to 20 times (odds_b)", {0, 0, 0, 0, 7}, 140},
      {"slot 8 up to 5 times", {0, 0, 0, 0, 0, 0, 0, 9}, 45},
      {"the largest slot counts, not the sum", {1, 0, 0, 0, 0, 0, 0, 99}, 495},
  };
  for (const Case& c : cases) {
    // The result is the best single slot, each stake taken at its highest multiplier. For 1 on
    // slot 1 and 99 on slot 8 the candidates are 100 and 495, so 495 counts and not their sum of
    // 595, since one lamp pays one slot.
    EXPECT_EQ(largest_win(c.bets), c.largest) << c.what;
  }
}

// Credits + win always fit one amount field: the rules refuse, before they begin, a stake, a run
// or a double-up whose result could not be collected whole. Every case starts from a state the
// rules can reach (credits + win within the field) and checks that it stays so.
TEST(MendedFaults, AmountsAlwaysCollectWhole) {
  constexpr int32_t kTop = kMaxAmount;
  struct Case {
    const char* what;
    int32_t credits;
    int32_t win;
    std::array<int32_t, kSlots> bets;
    bool new_round;
    int action;  // 0 start press, 1 small press, 2 wheel notch on slot 1, 3 double-click
    bool acts;   // whether the action is taken (a run or double-up starts, a stake is made)
  };
  // The amounts sit one credit on either side of the limit. A re-bet from kTop - 99 is charged 1
  // and could win 100, ending exactly at kTop; one credit more is refused. The max bet from kTop -
  // 9108 pays 792 and could win 9900, again exactly kTop. A win of 1073741824 would double to
  // 2147483648, one more than an int32_t holds.
  const Case cases[] = {
      {"a collect moves the whole win", kTop - 25, 25, {}, true, 0, true},
      {"double-up whose double fits exactly", kTop - 2000, 1000, {}, true, 1, true},
      {"double-up whose double would not fit", kTop - 1999, 1000, {}, true, 1, false},
      {"double-up of a large win, credits low", 0, 1073741823, {}, true, 1, true},
      {"double-up of a win above half the field", 0, 1073741824, {}, true, 1, false},
      {"re-bet whose largest win fits exactly", kTop - 100 + 1, 0, {1}, true, 0, true},
      {"re-bet whose largest win would not fit", kTop - 100 + 2, 0, {1}, true, 0, false},
      {"a stake whose table could win past the top", kTop - 101, 0, {1}, false, 2, false},
      {"a stake whose table still fits", kTop - 200, 0, {1}, false, 2, true},
      {"no stake at all with the credits full", kTop, 0, {}, false, 2, false},
      // 99 on every slot costs 792; slot 1 could then win 9900.
      {"max bet whose table could win past the top", kTop - 9107, 0, {}, false, 3, false},
      {"max bet whose largest win fits exactly", kTop - 9108, 0, {}, false, 3, true},
  };
  for (const Case& c : cases) {
    Rig r;
    r.s().credits = c.credits;
    r.s().win = c.win;
    r.s().bets = c.bets;
    r.s().new_round = c.new_round;
    // A fresh table with stakes on it is a paid one, so armed is set to match; a last round's
    // table is not armed.
    r.s().armed = !c.new_round && r.sum_bets() > 0;
    const MachineState before = r.s();
    // Target 2 serves both kinds of run: a first double-up with an even target judges position 1,
    // so the small press wins, and a first lamp run stops on lamp 2. Numbers that are not drawn
    // simply remain.
    r.ports.draws = {2, 2};
    switch (c.action) {
      case 0:
        r.press_start();
        // A press that collects launches no run, so this case is checked by the amounts and leaves
        // before the checks for a re-bet.
        if (c.win > 0) {
          EXPECT_EQ(r.s().credits, before.credits + before.win) << c.what << ": moved whole";
          EXPECT_EQ(r.s().win, 0) << c.what << ": nothing left on the win meter";
          break;
        }
        EXPECT_EQ(r.m.Timer1.enabled(), c.acts) << c.what << ": whether the run starts";
        EXPECT_EQ(r.s().credits, before.credits - (c.acts ? r.sum_bets() : 0))
            << c.what << ": a refused re-bet charges nothing";
        EXPECT_EQ(r.s().armed, c.acts) << c.what << ": a refused re-bet is not armed";
        break;
      case 1:
        r.press_double(kSmall);
        EXPECT_EQ(r.m.Timer2.enabled(), c.acts) << c.what << ": whether the double-up starts";
        break;
      case 2:
        r.notch(1);
        // The stakes already on the table are subtracted, so the difference is what this one notch
        // added.
        EXPECT_EQ(r.sum_bets() - c.bets[0], c.acts ? 1 : 0) << c.what << ": whether it stakes";
        EXPECT_EQ(r.ports.count_cue("R_2"), c.acts ? 1 : 0) << c.what << ": a refused stake is silent";
        break;
      case 3:
        r.m.FormDblClick();
        EXPECT_EQ(r.sum_bets(), c.acts ? 8 * 99 : 0) << c.what << ": whether it stakes";
        break;
    }
    if (!c.acts && c.win == 0) {
      EXPECT_EQ(r.s().credits, before.credits) << c.what << ": a refusal charges nothing";
    }
    r.settle();
    // The sum is formed in 64 bits, because two int32_t amounts near the top would overflow before
    // they could be compared with kTop.
    EXPECT_LE(int64_t{r.s().credits} + r.s().win, kTop)
        << c.what << ": credits + win must still fit after the runs settled";
    EXPECT_GE(r.s().win, 0) << c.what << ": the win must not wrap";
    if (c.action == 1 && c.acts) {
      EXPECT_EQ(r.s().win, 2 * c.win) << c.what << ": a won double-up pays exactly twice";
    }
  }
}

TEST(MendedFaults, ARunBesideADoubleUpMustFitItsWinDoubled) {
  // A double-up launched, its win collected, then a lamp run started before the double-up has
  // ticked: the double-up's settlement may double the run's win, so that must fit too.
  struct Case {
    int32_t credits_after_collect;
    bool runs;
  };
  // With 1 on slot 1 the largest lamp win is 100, and doubled it is 200. From kMaxAmount - 200
  // that ends exactly at the top, so the run starts; with one credit more it is refused.
  const Case cases[] = {{kMaxAmount - 200, true}, {kMaxAmount - 199, false}};
  for (const Case& c : cases) {
    Rig r;
    r.s().new_round = true;
    r.s().bets = {1};
    r.s().win = 50;
    // The first start press adds the win of 50 and the second charges 1 for the re-bet, which
    // brings the credits to credits_after_collect at the moment the run is judged.
    r.s().credits = c.credits_after_collect - 50 + 1;  // + 1: the re-bet's charge
    // The 0 goes to the double-up, which is pressed first, and the 1 to the lamp run, which draws
    // it only if it is allowed to start.
    r.ports.draws = {0, 1};
    r.press_double(kSmall);
    ASSERT_TRUE(r.m.Timer2.enabled()) << "the double-up starts";
    r.press_start();
    ASSERT_EQ(r.s().win, 0) << "the start press collects the win under the double-up";
    r.press_start();
    EXPECT_EQ(r.m.Timer1.enabled(), c.runs)
        << "credits " << c.credits_after_collect << ": whether the lamp run starts";
  }
}

}  // namespace
}  // namespace machine
