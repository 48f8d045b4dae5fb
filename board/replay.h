// A recorded session played again without a window: the same hands, the same rules on a virtual
// clock at the recorded times, the same news. What it prints is what the game did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "input/hands.h"
#include "input/session.h"
#include "machine/rules.h"

namespace board {

// The rules and a session parted ways; what() names the session's line.
class Desync : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Plays a session's items into a machine and its hands, in order, at their recorded times: the
// headless replay and the game's own replay on screen share it. The machine's ports hand their
// draws over to `draw`, the hands their border probes to `probe`.
class SessionPlayer {
 public:
  struct Target {
    machine::Machine& m;
    input::Hands& hands;
    std::function<void(int64_t us)> set_clock;             // the rules' time for what follows
    std::function<void(int timer, int64_t at_us)> ticked;  // before each tick is delivered
    std::function<void(int64_t us)> settled;               // a loop step's end
    int64_t base_us = 0;  // the machine's clock when the session began (its times are from then)
  };

  explicit SessionPlayer(const input::Session& session);

  // Plays every item recorded up to `until_us`; returns when the next one is due, none at the
  // end. Throws Desync.
  std::optional<int64_t> play_until(int64_t until_us, const Target& t);

  int draw(int bound);
  bool probe();

 private:
  const input::Session& session_;
  size_t next_ = 0;
  std::vector<const input::SessionItem*> draws_, probes_;
  size_t next_draw_ = 0, next_probe_ = 0;
};

// Replays `session`, writing one line a happening as the headless driver does ("MS cue R_3",
// "MS caption ...", "MS tick Timer1") and the board's news as the page says it ("MS news ...").
// False, with a message naming the session's line, when the rules part ways with the recording
// (a tick, a draw or a probe the rules did not ask for where the session has it, or one they
// asked for that it lacks): the session is then of another version of the rules, or damaged.
bool replay_session(const input::Session& session, std::ostream& out, std::string& error);

// --replay FILE: reads the session in `path` (UTF-8) and replays it to stdout. Returns the exit
// status: 0 when it replayed whole, 1 when the rules part ways with it, 2 when the file cannot
// be read or is no session; the reason is on stderr in one line naming the file and the line.
int replay_file(const std::string& path);

}  // namespace board
