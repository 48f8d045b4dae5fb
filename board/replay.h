// A recorded session played again without a window, with the board's own news: what it prints
// is what the game did (session/player.h does the playing).
#pragma once

#include <string>

#include "session/session.h"

namespace board {

// session::replay with the page's news as board/announce.cpp says it.
bool replay_session(const session::Session& s, std::string& out, std::string& error);

// --replay FILE --headless: reads the session in `path` (UTF-8) and replays it to stdout. Returns
// the exit status: 0 when it replayed whole, 1 when the rules part ways with it, 2 when the file
// cannot be read or is no session; the reason is on stderr in one line naming the file and line.
int replay_file(const std::string& path);

}  // namespace board
