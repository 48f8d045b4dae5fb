// The fixed-size wheel count of a page's wheel reports: recorded devices and edge reports.
#include "input/wheel_notches.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace input {
namespace {

// The recorded-pattern fixtures of tests/fixtures/wheel: each gives its reports and the notches
// they must make. The browser tests replay the same files through the page.
TEST(WheelNotches, OneNotchPerNotchOfEveryDevice) {
  const std::filesystem::path dir = std::filesystem::path(FM_SOURCE_DIR) / "tests/fixtures/wheel";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path());
    ASSERT_TRUE(in) << "cannot read " << entry.path();
    // The -1 in both wanted counts means that no expect line has been read yet, since a real count
    // is zero or more; the assertion after the loop uses it to catch a recording without one.
    int want_down = -1, want_up = -1, down = 0, up = 0;
    WheelNotches count;
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') {
        continue;
      }
      std::istringstream words(line);
      if (line.rfind("expect", 0) == 0) {
        std::string w1, w2, w3;
        // w1 swallows the word expect itself, and w2 and w3 the labels before the numbers, so a
        // line reading expect, label, 3, label, 0 wants 3 notches down and 0 up.
        words >> w1 >> w2 >> want_down >> w3 >> want_up;
        continue;
      }
      double dy = 0, dx = 0;
      int mode = 0;
      ASSERT_TRUE(words >> dy >> mode >> dx) << entry.path() << ": bad line " << line;
      // The result is signed: positive counts are added to down, negative ones to up with the sign
      // turned. Every report gets the same time, so no leftover is dropped for its age. dx is read
      // only to check that the line is complete.
      const int n = count.feed(dy, mode, 0);  // the recordings keep no times
      (n > 0 ? down : up) += n > 0 ? n : -n;
    }
    ASSERT_GE(want_down, 0) << entry.path() << " has no expect line";
    EXPECT_EQ(down, want_down) << entry.path().filename() << ": notches towards the player";
    EXPECT_EQ(up, want_up) << entry.path().filename() << ": notches away from the player";
    ++files;
  }
  EXPECT_GE(files, 9) << "the wheel fixtures are missing from " << dir;
}

TEST(WheelNotches, EdgeReports) {
  struct Report {
    double dy;
    int mode;
    uint32_t ms = 0;
  };
  struct Case {
    const char* what;
    std::vector<Report> in;
    int want;  // the sum of the notches
  };
  // A notch is 100 pixels or three lines here. In the pause cases 60 and 50 make 110, one notch,
  // when 100 ms apart; 2000 ms apart the 60 is dropped and 50 alone is too little. From 0xFFFFFFF0
  // to 20 the unsigned 32-bit difference is 36 ms, so those two add up.
  const std::vector<Case> cases = {
      {"half a notch each way turns nothing", {{50, 0}, {-50, 0}, {50, 0}}, 0},
      {"a partial notch and a wheel's click: the click alone", {{60, 0}, {120, 0}}, 1},
      {"a report of no amount", {{0, 0}, {0, 1}, {0, 2}}, 0},
      {"not a number turns nothing", {{std::nan(""), 0}, {1.0 / 0.0, 0}}, 0},
      {"a huge report is a thousand notches", {{1e12, 0}}, 1000},
      {"a huge report away", {{-1e12, 2}}, -1000},
      {"three one-line reports make a notch", {{1, 1}, {1, 1}, {1, 1}}, 1},
      {"an unknown unit counts as pixels", {{100, 7}}, 1},
      {"a trackpad's pixel back, then a wheel's click towards the player: the click counts",
       {{-1, 0, 0}, {100, 0, 40}},
       1},
      {"a leftover away never swallows small reports towards the player",
       {{-60, 0, 0}, {50, 0, 30}, {50, 0, 60}},
       1},
      {"a leftover older than a pause is dropped", {{60, 0, 0}, {50, 0, 2000}}, 0},
      {"a leftover within the pause adds up", {{60, 0, 0}, {50, 0, 100}}, 1},
      {"the clock wrapping round is no pause", {{60, 0, 0xFFFFFFF0u}, {50, 0, 20}}, 1},
  };
  for (const Case& c : cases) {
    // A fresh counter for each case keeps one case's leftover from reaching the next.
    WheelNotches count;
    int sum = 0;
    for (const Report& r : c.in) {
      sum += count.feed(r.dy, r.mode, r.ms);
    }
    EXPECT_EQ(sum, c.want) << c.what;
  }
}

}  // namespace
}  // namespace input
