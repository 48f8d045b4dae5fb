// What the game's process needs of the system before and while it talks to the player: a stderr
// ready to write to, its arguments in UTF-8, and an error box that never outlives the game.
// board/posix/process.cpp and board/windows/process.cpp hold what differs.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace board {

// Makes stderr ready before anything is written to it. Called first thing in main.
void prepare_stderr();

// Where a line the command line asks for goes (the help, the version, a refused argument):
// `standard` (stdout or stderr) as it is, but on Windows, for a game started at a prompt (cmd,
// PowerShell) without redirection, which as a windowed program has neither, the prompt's own
// console. Only for these lines, which end the program: a playing game attached to the prompt's
// console would be ended by a Ctrl+C typed there, or by closing that window.
std::FILE* prompt_stream(std::FILE* standard);

// The arguments after the program's name, in UTF-8 like every line the game writes: on POSIX
// main's own bytes as typed; on Windows, whose main gets them in the system's code page, the
// wide command line read again.
std::vector<std::string> program_arguments(int argc, char* argv[]);

// Keeps an error box from outliving the game: while one is up, the signals that end a program
// (a terminal's Ctrl+C, a launcher's timeout, a desktop logging out) end the game and the box.
class BoxGuard {
 public:
  // From here on SIGINT, SIGTERM and SIGHUP end the game at once, with the signal's own status,
  // and close the box with it (SDL's X11 box is a child process SDL waits for); after SIGKILL the
  // kernel closes the box with the game.
  BoxGuard();
  // Puts back the handlers that were there before.
  ~BoxGuard();
  BoxGuard(const BoxGuard&) = delete;
  BoxGuard& operator=(const BoxGuard&) = delete;
};

}  // namespace board
