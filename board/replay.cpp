// The headless replay with the board's news, and the command that prints it.
#include "board/replay.h"

#include <cstdio>
#include <filesystem>

#include "archive/paths.h"
#include "board/announce.h"
#include "session/player.h"

namespace board {

bool replay_session(const session::Session& s, std::string& out, std::string& error) {
  // Each replay gets its own announcer, captured by reference so that every call of the lambda
  // reaches the same one.
  Announcer announcer;
  return session::replay(
      s, out, [&announcer](const machine::MachineState& now) { return announcer.next(now); },
      error);
}

int replay_file(const std::string& path) {
  session::Session session;
  std::string error;
  if (!session::read_session_file(path, session, error)) {
    std::fprintf(stderr, "fruit-machine: %s\n", error.c_str());
    return 2;
  }
  std::string out;
  const bool whole = replay_session(session, out, error);
  // Written before the result is looked at, so a failed replay still prints what it put in out.
  // The flush puts that text ahead of the error line when both streams share a terminal.
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  if (!whole) {
    // The char8_t cast makes the path read the bytes as UTF-8, not in the system's code page.
    const std::filesystem::path file(reinterpret_cast<const char8_t*>(path.c_str()));
    std::fprintf(stderr, "fruit-machine: %s: %s\n", archive::shown_name(file).c_str(),
                 error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace board
