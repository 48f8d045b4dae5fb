// Recorded sessions replayed headlessly: each fixture in tests/fixtures/sessions/ gives the lines
// its .expected file holds, on every target alike; a session the rules part ways with is
// refused with its line.
#include "board/replay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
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
  std::istringstream in(text);
  session::Session s;
  if (!session::read_session(in, s, error)) {
    return {};
  }
  std::ostringstream out;
  if (!replay_session(s, out, error)) {
    return {};
  }
  return out.str();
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
