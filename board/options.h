// The command line: the options a player may give (--help, --version, --record FILE,
// --replay FILE [--headless]), read before anything else is touched, so that asking for help never
// opens a window or writes a file.
#pragma once

#include <string>
#include <vector>

namespace board {

// What the command line asks the program to do.
enum class Request { play, help, version, replay, refuse };

struct CommandLine {
  Request request = Request::play;
  // With refuse: the one line for stderr, after "fruit-machine: ", naming the argument.
  std::string error;
  // --record FILE: the session is written to FILE as the game is played.
  std::string record;
  // --replay FILE: the session in FILE is played again on screen at its recorded pace (play),
  // or with --headless without a window, its course printed (replay).
  std::string replay;
  bool headless = false;
};

// Reads the arguments that follow the program's name (in UTF-8). None: play. Every argument
// must be a known option, so a typo is refused rather than ignored while the game starts;
// the first unknown one is named. --help wins over --version when both are given.
CommandLine read_command_line(const std::vector<std::string>& arguments);

// What --help prints: how to start the game and the options, ending in a newline.
std::string help_text();

// What --version prints: "fruit-machine 1.2.3" and a newline.
std::string version_text();

}  // namespace board
