// Program entry of fruit-machine.
#include <cstdio>

#include "board/loop.h"
#include "board/options.h"
#include "board/process.h"
#include "board/replay.h"

// The exit status of a command line the game does not take, as command-line tools give for a
// usage error; 1 stays the game's own "could not start".
constexpr int kUsageStatus = 2;

int main(int argc, char* argv[]) {
  board::prepare_stderr();
  // Read before anything else: help, the version and a refused argument open no display and
  // touch no file (a missing archive would otherwise be created in the working folder).
  const board::CommandLine line = board::read_command_line(board::program_arguments(argc, argv));
  switch (line.request) {
    case board::Request::help:
      std::fputs(board::help_text().c_str(), board::prompt_stream(stdout));
      return 0;
    case board::Request::version:
      std::fputs(board::version_text().c_str(), board::prompt_stream(stdout));
      return 0;
    case board::Request::refuse:
      std::fprintf(board::prompt_stream(stderr), "fruit-machine: %s\n", line.error.c_str());
      return kUsageStatus;
    case board::Request::replay:
      return board::replay_file(line.replay);
    case board::Request::play:
      break;
  }
  return board::run_game(line.record, line.replay);
}
