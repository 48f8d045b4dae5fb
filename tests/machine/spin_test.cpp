// Tests of the start key and the lamp run: collecting, re-betting, launching, ticks and pacing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/rules.h"
#include "tests/machine/rules_rig.h"

namespace machine {
namespace {

using testing::launch_rebet;
using testing::Rig;
using testing::win_40;

// ---------------------------------------------------------------------------------------------
// Start key

TEST(StartKey, EmptyTableLaunchesNothing) {
  Rig r;
  // A stale non-zero total, so the 0 expected after the press can come only from summing the empty
  // table again.
  r.s().total_bet = 17;
  r.press_start();
  EXPECT_EQ(r.s().total_bet, 0) << "total_bet is recomputed on every call";
  EXPECT_FALSE(r.m.Timer1.enabled()) << "an empty table launches nothing";
  EXPECT_TRUE(r.ports.bounds.empty()) << "no draw for an empty table";
}

TEST(StartKey, CollectThenReBet) {
  Rig r;
  win_40(r);
  const int32_t credits = r.s().credits;
  // Drops the cues of the winning round, so the exact comparison below sees just those of the
  // collecting press.
  r.ports.cues.clear();
  r.press_start();
  EXPECT_EQ(r.s().credits, credits + 40) << "the first press collects the win";
  EXPECT_EQ(r.s().win, 0) << "the collect empties the win meter";
  EXPECT_EQ(r.ports.cues, std::vector<std::string>{"R_1"}) << "the collect plays R_1";
  EXPECT_FALSE(r.m.Timer1.enabled()) << "the collecting press starts nothing";
  r.ports.draws.push_back(9);
  r.press_start();
  // Two presses, two separate effects: from credits c the meter goes to c + 40 on the collect and
  // to c + 32 once the table of 8 is charged again.
  EXPECT_EQ(r.s().credits, credits + 40 - 8) << "the second press charges the re-bet";
  EXPECT_EQ(r.s().total_bet, 8) << "total_bet of the re-bet";
  EXPECT_TRUE(r.s().armed) << "the re-bet arms";
  EXPECT_TRUE(r.s().new_round) << "the re-bet table is still the last round's";
  EXPECT_TRUE(r.m.Timer1.enabled()) << "the re-bet launches";
  EXPECT_EQ(r.s().target, 9) << "the re-bet draws the target";
}

TEST(StartKey, ReBetRefusedWithoutEnoughCredits) {
  Rig r;
  // The slots not named become 0, so the table totals 50 against 30 credits and the re-bet cannot
  // be paid.
  r.s().bets = {50};
  r.s().credits = 30;
  // Set beforehand, so finding it false afterwards shows that the refusal itself cleared it.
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
  // The tick matters: a press between the launch and the first tick still draws a new target, as
  // the last test here shows. Once the run is busy, it must not.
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
  std::vector<int64_t> g{first};
  for (int k = 1; k < n; ++k) {
    // Gap 0 is the wait from launch to the first tick, and gap k lies between ticks k and k + 1.
    // With n = 77 the gaps shrink from 451 to 51 over k = 1..9, stay at 10 up to k = 65, then grow
    // through 10, 51, 101 to 501 for k = 66..76.
    const int from_end = n - k;  // gaps between the last twelve ticks: from_end 11 .. 1
    if (k <= 9) {
      g.push_back(451 - 50 * (k - 1));
    } else if (from_end <= 11) {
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
  ASSERT_EQ(r.ports.captions.size(), 77u) << "the first run with target 5 has 77 ticks";
  // In both captions r is the target and ra the length of the run, 77 = 3 * 24 + 5. Between them
  // rb counts the ticks from 1 to 77, and j ends on the stop lamp.
  EXPECT_EQ(r.ports.captions.front(), "401-j:1-r:5-ra:77--rb:1__") << "first caption";
  EXPECT_EQ(r.ports.captions.back(), "601-j:5-r:5-ra:77--rb:77__") << "last caption";
}

TEST(LampRun, LengthStopLampGapsAndCues) {
  struct Case {
    const char* what;
    int earlier_target;  // -1: this is the first run after start
    int target;
    int ticks;
    int stop_lamp;
    // 401 for the first run; a later run starts with the 551 that the stop tick before it left in
    // Timer1.
    int64_t first_gap;
    int quiet_slot;  // a slot that does not pay on the stop lamp, so R_1 can be counted alone
  };
  // A first run takes 72 + target ticks and stops on the target, with 0 meaning lamp 24. In the
  // later runs listed, the length is 71 + target - previous lamp, so they stop one lamp before the
  // target: from lamp 5 with target 6, 72 ticks lead back to lamp 5.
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
    if (c.earlier_target >= 0) {
      r.place({1});
      r.lamp_run(c.earlier_target);
    }
    std::array<int, kSlots> bets{};
    // quiet_slot counts from 1 and the array from 0, so slot 7 is bets[6].
    bets[c.quiet_slot - 1] = 1;
    r.place(bets);
    r.ticks.clear();
    r.ports.cues.clear();
    r.ports.captions.clear();
    r.ports.draws.push_back(c.target);
    // Taken before the press, so the first gap measured is the wait from launch to the first tick.
    const int64_t launched = r.now_ms();
    r.press_start();
    r.settle();
    EXPECT_EQ(r.s().lamp_pos, c.stop_lamp) << c.what << ": stop lamp";
    EXPECT_EQ(static_cast<int>(r.ticks.size()), c.ticks) << c.what << ": number of ticks";
    EXPECT_EQ(r.gaps(1, launched), lamp_gaps(c.first_gap, c.ticks)) << c.what << ": tick gaps";
    EXPECT_EQ(r.ports.count_cue("R_1"), 21) << c.what << ": R_1 on 9 + 12 ticks";
    EXPECT_EQ(r.ports.cues.size(), 21u) << c.what << ": no other cue when the row pays nothing";
    // Not wrapped at the end of the row: a stop on lamp 24 leaves 25.
    EXPECT_EQ(r.s().lamp_steps, c.stop_lamp + 1) << c.what << ": lamp_steps after the stop";
    EXPECT_EQ(r.s().lamp_speed, 451) << c.what << ": speed back at rest";
    EXPECT_EQ(r.s().lamp_ticks, 0) << c.what << ": ticks reset";
    EXPECT_EQ(r.m.Timer1.interval(), 551) << c.what << ": the stop tick leaves 551";
    EXPECT_FALSE(r.m.Timer1.enabled()) << c.what << ": the stop disables Timer1";
    EXPECT_FALSE(r.s().busy) << c.what << ": not busy after the settlement";
    // The phase cycles through 1, 2, 3 with the lamp: lamp 5 gives 2, lamp 24 gives 3. As 24 is a
    // multiple of 3, the cycle continues unbroken from lamp 24 to lamp 1.
    EXPECT_EQ(r.s().odds_phase_a, (c.stop_lamp - 1) % 3 + 1) << c.what << ": odds phase";
    EXPECT_EQ(r.s().odds_phase_b, r.s().odds_phase_a) << c.what << ": both phases equal";
  }
}

// ---------------------------------------------------------------------------------------------
// Mended faults

TEST(MendedFaults, ASecondStartPressBeforeTheFirstTickDoesNotChargeAgain) {
  Rig r;
  launch_rebet(r, 7);
  // Read after the launch, when the re-bet has been paid, so a further drop would be a second
  // charge.
  const int32_t credits = r.s().credits;
  r.ports.draws.push_back(12);
  r.press_start();
  EXPECT_EQ(r.s().credits, credits) << "a re-bet must not charge twice for one run";
  EXPECT_TRUE(r.s().armed) << "armed stays as it was";
  EXPECT_EQ(r.s().target, 12) << "the second press still draws a new target";
  r.settle();
  // Holds wherever the lamp stops, because a settlement pays into win and leaves credits alone.
  EXPECT_EQ(r.s().credits, credits) << "the run must settle without a further charge";
}

}  // namespace
}  // namespace machine
