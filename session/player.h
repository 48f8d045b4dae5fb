// A recorded session played into a machine and its hands at its recorded times: the replay on
// the board and the headless one share it, and both stop at a line the rules part ways with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "input/hands.h"
#include "machine/rules.h"
#include "machine/state.h"
#include "session/session.h"

namespace session {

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

  explicit SessionPlayer(const Session& session);

  // Plays every item recorded up to `until_us`; returns when the next one is due, none at the
  // end. Throws Desync.
  std::optional<int64_t> play_until(int64_t until_us, const Target& t);

  int draw(int bound);
  bool probe();

 private:
  const Session& session_;
  size_t next_ = 0;
  std::vector<const SessionItem*> draws_, probes_;
  size_t next_draw_ = 0, next_probe_ = 0;
};

// What the board says when it settles (the page's news), from its state; "" for nothing.
using News = std::function<std::string(const machine::MachineState&)>;

// Replays `s` headlessly: the hands and the rules on a virtual clock, adding to `out` one line a
// happening as the headless driver does ("MS cue R_3", "MS caption ...", "MS tick Timer1") and
// what `news` says at each settled moment ("MS news ..."). False, with a message naming the
// session's line, when the rules part ways with the recording (a tick, a draw or a probe the rules
// did not ask for where the session has it, or one they asked for that it lacks): the session is
// then of another version of the rules, or damaged.
bool replay(const Session& s, std::string& out, const News& news, std::string& error);

}  // namespace session
