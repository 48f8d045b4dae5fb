// A player's session as a text file: every raw event the program received, with the loop's time
// when it was handled, and what else the rules' course depends on (each random draw, each timer
// tick, the window's size, the moments the board settled), so that it replays exactly. One line
// an item; the format is documented in docs/sessions.md.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "input/raw_event.h"

namespace session {

inline constexpr int kSessionFormat = 1;

struct SessionItem {
  enum class What : uint8_t {
    event,   // `event`, handled by the hands
    window,  // the client area is now `width` x `height` window pixels
    tick,    // Timer `timer` (1 or 2) delivered its tick at `at_us`
    draw,    // the rules drew `value` below `bound`
    probe,   // the pointer was (`value` 1) or was not (0) over the client area, asked at a border
    step,    // the end of a loop step: the board has settled for now
  };
  What what = What::event;
  int64_t us = 0;  // the loop's time, microseconds since the session began
  input::RawEvent event;
  int width = 0, height = 0;
  int timer = 0;
  int64_t at_us = 0;  // a tick: when it was delivered (its due time, or later after a stall)
  int bound = 0, value = 0;
  int line = 0;  // where it was read, for messages
};

struct Session {
  std::string program;  // the version of the program that recorded it
  std::vector<SessionItem> items;
};

// One line for `item`, without the line end.
std::string session_line(const SessionItem& item);

// The file's first lines: the format and the program's version.
std::string session_header(const std::string& program_version);

// Reads a whole session. On bad input returns false with one message naming the line in `error`
// ("line 7: time goes back from 1200 to 1100").
bool read_session(std::string_view text, Session& out, std::string& error);

// Reads the session in the file `utf8_path`. On a file that cannot be read or is no session,
// returns false with one message in `error` that names the file and, for bad input, its line.
bool read_session_file(const std::string& utf8_path, Session& out, std::string& error);

}  // namespace session
