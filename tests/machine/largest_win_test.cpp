// The largest win of a table, as the payout computes it, against every stop that play can reach:
// fruit-sim runs every target from every state a lamp run can be launched in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "machine/amounts.h"
#include "machine/regions.h"
#include "machine/ring.h"

namespace machine {
namespace {

// A lamp run as the driver reported it: the state it was launched from and where it stopped.
struct ReportedRun {
  int launch_lamp;  // 0: the first run after program start
  int launch_phase;
  int target;
  int stop_lamp;
  int stop_phase;
  int64_t win;
};

std::string centre(const Region& r) {
  return std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
}

// Runs fruit-sim on `script` with the given draws and returns its standard output.
std::string run_sim(const std::string& script, const std::vector<int>& draws) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("largest_win_test_" + std::to_string(getpid()) + ".txt");
  std::ofstream(file) << script;
  std::string command = std::string(FM_FRUIT_SIM) + " --draws ";
  for (size_t i = 0; i < draws.size(); ++i) {
    command += (i == 0 ? "" : ",") + std::to_string(draws[i]);
  }
  command += " < '" + file.string() + "'";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[65536];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
      out.append(buffer, n);
    }
    EXPECT_EQ(pclose(pipe), 0) << "fruit-sim failed: " << command;
  } else {
    ADD_FAILURE() << "cannot run " << command;
  }
  std::filesystem::remove(file);
  return out;
}

// The number after "name": in one line of the driver's JSON state.
int64_t field(const std::string& json, const std::string& name) {
  const size_t at = json.find("\"" + name + "\":");
  EXPECT_NE(at, std::string::npos) << "no " << name << " in " << json;
  return at == std::string::npos ? -1 : std::stoll(json.substr(at + name.size() + 3));
}

// Plays one lamp run per draw, each on a freshly staked table of `bets`, and reports each run
// with the state it was launched from.
std::vector<ReportedRun> play(const std::array<int, kSlots>& bets,
                              const std::vector<int>& targets) {
  std::string round;
  round += "move " + centre(bet_button[0]) + "\nwheel -120\n";  // clears the last round's table
  for (int k = 0; k < kSlots; ++k) {
    round += "move " + centre(bet_button[k]) + "\n";
    for (int n = 0; n < bets[k]; ++n) {
      round += "wheel -120\n";
    }
  }
  round += "down " + centre(start_button) + "\nwait 20000\nstate\n";
  std::string script;
  for (size_t i = 0; i < targets.size(); ++i) {
    script += round;
  }
  std::istringstream out(run_sim(script, targets));
  std::vector<ReportedRun> runs;
  int lamp = 0;
  int phase = 0;
  std::string line;
  while (std::getline(out, line)) {
    const size_t at = line.find(" state ");
    if (at == std::string::npos) {
      continue;
    }
    const std::string json = line.substr(at + 7);
    ReportedRun run{lamp,
                    phase,
                    targets.at(runs.size()),
                    static_cast<int>(field(json, "lamp_pos")),
                    static_cast<int>(field(json, "odds_phase_a")),
                    field(json, "win")};
    EXPECT_NE(json.find("\"timer1\":{\"enabled\":false"), std::string::npos)
        << "every run must have settled: " << json;
    runs.push_back(run);
    lamp = run.stop_lamp;
    phase = run.stop_phase;
  }
  EXPECT_EQ(runs.size(), targets.size()) << "one state line per run";
  return runs;
}

// Every draw from every state a lamp run can be launched in: the program's first run, and a run
// after a stop on each lamp (the stop leaves the lamp, and with it the odds phases, where they
// are). One driver per lamp p: the first run stops on p, then each target in turn, each followed
// by the run that brings the lamp back to p.
std::vector<ReportedRun> every_launch_and_target(const std::array<int, kSlots>& bets) {
  std::vector<ReportedRun> all;
  for (int p = 1; p <= kLamps; ++p) {
    std::vector<int> targets{p % kLamps};  // the first run after start stops on its target
    for (int t = 0; t < kLamps; ++t) {
      targets.push_back(t);
      targets.push_back((p + 1) % kLamps);  // a later run stops on its target - 1
    }
    for (const ReportedRun& run : play(bets, targets)) {
      all.push_back(run);
    }
  }
  return all;
}

// What the enumeration saw, per lamp: the most a run paid one credit there, and the odds phases
// runs stopped in (bit p - 1 for phase p). Found once, for both tests.
struct Seen {
  std::array<int32_t, kLamps> most{};
  LampPhases phases{};
  size_t launches = 0;  // distinct (launch state, target) pairs played
};

const Seen& seen() {
  static const Seen result = [] {
    Seen s;
    // One credit on every slot: each run wins its stop lamp's multiplier.
    std::set<std::pair<int, int>> launches;
    for (const ReportedRun& run : every_launch_and_target({1, 1, 1, 1, 1, 1, 1, 1})) {
      launches.insert({run.launch_lamp, run.target});
      if (run.stop_lamp < 1 || run.stop_lamp > kLamps || run.stop_phase < 1 ||
          run.stop_phase > kOddsPhases) {
        ADD_FAILURE() << "a run stopped outside the ring or the phases: lamp " << run.stop_lamp
                      << ", phase " << run.stop_phase;
        continue;
      }
      int32_t& most = s.most[run.stop_lamp - 1];
      most = std::max(most, static_cast<int32_t>(run.win));
      uint8_t& phases = s.phases[run.stop_lamp - 1];
      phases = static_cast<uint8_t>(phases | 1u << (run.stop_phase - 1));
    }
    s.launches = launches.size();
    return s;
  }();
  return result;
}

TEST(LargestWin, EveryLampAgainstEveryStopThatPlayCanReach) {
  ASSERT_EQ(seen().launches, size_t{kLamps + 1} * kLamps)
      << "every target from the first run's state and from a stop on each lamp";
  const LampPhases lit = lit_phases();
  for (int lamp = 1; lamp <= kLamps; ++lamp) {
    EXPECT_EQ(seen().phases[lamp - 1], lit[lamp - 1])
        << "lamp " << lamp << ": the odds phases runs stop in, as bits";
    EXPECT_EQ(largest_multiplier(lamp), seen().most[lamp - 1])
        << "lamp " << lamp << ": the largest multiplier must be the most a run paid there";
  }
}

TEST(LargestWin, EachSlotAgainstTheLampsThatPayIt) {
  // One credit on one slot, a run to every lamp: the lamps that pay belong to that slot.
  std::array<int64_t, kSlots> slot_most{};
  std::array<int, kLamps> owner{};
  for (int k = 0; k < kSlots; ++k) {
    std::array<int, kSlots> bets{};
    bets[k] = 1;
    std::vector<int> targets{0};
    for (int t = 0; t < kLamps; ++t) {
      targets.push_back(t);
    }
    std::set<int> stops;
    for (const ReportedRun& run : play(bets, targets)) {
      stops.insert(run.stop_lamp);
      if (run.win > 0) {
        EXPECT_TRUE(owner[run.stop_lamp - 1] == 0 || owner[run.stop_lamp - 1] == k + 1)
            << "lamp " << run.stop_lamp << " paid slots " << owner[run.stop_lamp - 1] << " and "
            << k + 1;
        owner[run.stop_lamp - 1] = k + 1;
        slot_most[k] = std::max(slot_most[k], int64_t{seen().most[run.stop_lamp - 1]});
      }
    }
    EXPECT_EQ(stops.size(), size_t{kLamps}) << "slot " << k + 1 << ": runs to every lamp";
  }
  for (int k = 0; k < kSlots; ++k) {
    ASSERT_GT(slot_most[k], 0) << "slot " << k + 1 << " was never paid";
    for (int32_t bet : {1, 2, 99, 197}) {
      std::array<int32_t, kSlots> table{};
      table[k] = bet;
      EXPECT_EQ(largest_win(table), bet * slot_most[k])
          << "slot " << k + 1 << ", bet " << bet << ": the largest win of a one-slot table";
    }
  }
  // A table's largest win is the largest of its slots', not their sum.
  const std::array<int32_t, kSlots> mixed = {0, 3, 5, 7, 11, 13, 17, 197};
  int64_t expected = 0;
  for (int k = 0; k < kSlots; ++k) {
    expected = std::max(expected, mixed[k] * slot_most[k]);
  }
  EXPECT_EQ(largest_win(mixed), expected) << "a table of several slots";
}

}  // namespace
}  // namespace machine
