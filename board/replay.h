// A recorded session played again without a window: the same hands, the same rules on a virtual
// clock at the recorded times, the same news. What it prints is what the game did.
#pragma once

#include <iosfwd>
#include <string>

#include "input/session.h"

namespace board {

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
