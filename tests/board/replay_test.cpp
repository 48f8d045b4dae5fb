// Recorded sessions replayed headlessly: each fixture in tests/fixtures/sessions/ gives the lines
// its .expected file holds, on every target alike; a session the rules part ways with is
// refused with its line.
#include "board/replay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace board {
namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string replayed(const std::string& text, std::string& error) {
  session::Session s;
  if (!session::read_session(text, s, error)) {
    return {};
  }
  std::string out;
  if (!replay_session(s, out, error)) {
    return {};
  }
  return out;
}

TEST(Replay, EveryRecordedSessionGivesItsExpectedLines) {
  const fs::path dir = fs::path(FM_SOURCE_DIR) / "tests/fixtures/sessions";
  int sessions = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".session") {
      continue;
    }
    SCOPED_TRACE(entry.path().filename().string());
    fs::path expected = entry.path();
    expected.replace_extension(".expected");
    ASSERT_TRUE(fs::exists(expected)) << "a session without its .expected file";
    std::string error;
    const std::string got = replayed(read_text(entry.path()), error);
    ASSERT_EQ(error, "") << "the session did not replay";
    EXPECT_EQ(got, read_text(expected)) << "the replay differs from what the session recorded";
    ++sessions;
  }
  EXPECT_GE(sessions, 1) << "no sessions in " << dir;
}

// What each hand's recorded session must stake, worked out from the rules, not from a replay: a
// wheel's whole clicks each a notch (tests/fixtures/wheel/ counts them for each pattern), the
// first notch of the game clearing the empty table, a key the notch of its slot, a swipe its
// notches on the slot where it began, a double tap the max bet once the table is cleared. Each
// line must be among the replay's news, in this order.
TEST(Replay, EachRecordedHandStakesWhatTheRulesSay) {
  struct Case {
    const char* session;
    std::vector<std::string> news;
  };
  const std::vector<Case> cases = {
      // 5 clicks of 100 pixels, 5 of 120 (and 2 away), a fast spin of 5: 15 notches.
      {"page_mouse_wheel",
       {"Bets slot 3 1; win 0, credits 4999", "Bets slot 3 14; win 0, credits 4986"}},
      // 3 notches, each as eight reports.
      {"page_high_resolution_wheel", {"Bets slot 3 2; win 0, credits 4998"}},
      // A swipe and its tail: 1 notch; a slow drag: 1; sideways: none.
      {"page_trackpad", {"Bets slot 3 1; win 0, credits 4999"}},
      // A click, a trackpad's pixel back, a click, most of a notch and a click: 3 notches.
      {"page_wheel_leftover", {"Bets slot 3 2; win 0, credits 4998"}},
      // French & clears, Shift+1 stakes on slot 1; 2 and 3 on theirs; Dvorak's x and Colemak's
      // r nothing.
      {"page_keys_three_layouts",
       {"Bets slot 1 1; win 0, credits 4999", "Bets slot 2 1; win 0, credits 4998",
        "Bets slot 3 1; win 0, credits 4997"}},
      // Swipes of 3 notches on slot 2 (the first clears) and 2 on slot 5; after the lamp run a
      // double tap clears the table, the next stakes 99 everywhere.
      {"page_phone_touch",
       {"Bets slot 2 2; win 0, credits 4998", "Bets slot 5 2; win 0, credits 4996",
        "Table cleared; win 0, credits 4996",
        "Bets slot 1 99, slot 2 99, slot 3 99, slot 4 99, slot 5 99, slot 6 99, slot 7 99, slot 8 "
        "99; win 0, credits 4204"}},
      // 3 3 (the first clears), 8, M on top; the lamp run stops on slot 4 (99 at 2: 198); then
      // French & collects and clears, é stakes on slot 2, M the max bet (792).
      {"desktop_keys_three_layouts",
       {"Bets slot 3 1; win 0, credits 4999", "Bets slot 8 1; win 0, credits 4998",
        "Bets slot 1 99, slot 2 99, slot 3 100, slot 4 99, slot 5 99, slot 6 99, slot 7 99, slot "
        "8 100; win 0, credits 4206",
        "Win collected, table cleared; win 0, credits 4404", "Bets slot 2 1; win 0, credits 4403",
        "Bets slot 1 99, slot 2 100, slot 3 99, slot 4 99, slot 5 99, slot 6 99, slot 7 99, slot "
        "8 99; win 0, credits 3611"}},
  };
  const fs::path dir = fs::path(FM_SOURCE_DIR) / "tests/fixtures/sessions";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.session);
    std::string error;
    const std::string out = replayed(read_text(dir / (std::string(c.session) + ".session")), error);
    ASSERT_EQ(error, "") << "the session did not replay";
    size_t at = 0;
    for (const std::string& said : c.news) {
      const size_t found = out.find(" news " + said + "\n", at);
      EXPECT_NE(found, std::string::npos) << "the replay never says, in this order: " << said;
      at = found == std::string::npos ? at : found;
    }
  }
}

TEST(Replay, ASessionTheRulesPartWaysWithIsRefused) {
  const std::string head = "fruit-machine session 1\n";
  // A stake of one on slot 1 (the first notch clears the table), then START pressed.
  const std::string staked = head + "0 move 34 519 0\n10 wheel 1 0 0\n20 wheel 1 0 0\n";
  const std::string started = staked + "30 down 320 571 1 1 0\n";
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"a tick while no timer counts down", head + "1000 tick 1 1000\n",
       "line 2: the session has a tick of Timer1 at 1000 us, but the rules have it stopped"},
      {"a tick before it is due", started + "30 draw 24 3\n50 tick 1 50\n",
       "line 7: the session has a tick of Timer1 at 50 us, but the rules have it due at 401030 us"},
      {"a draw the rules never asked for", head + "10 draw 24 3\n",
       "line 2: the session has a draw here, but the rules asked for none"},
      {"a press of START with no draw recorded", started,
       "the rules asked for a number below 24 after the session's last draw"},
      {"a draw below another bound", started + "30 draw 4 3\n",
       "line 6: the session draws below 4, but the rules asked for a number below 24"},
  };
  for (const Case& c : cases) {
    std::string error;
    replayed(c.text, error);
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": said \"" << error << "\"";
  }
}

}  // namespace
}  // namespace board
