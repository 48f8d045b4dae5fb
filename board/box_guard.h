// Keeps an error box from outliving the game: while one is up, the signals that end a program
// (a terminal's Ctrl+C, a launcher's timeout, a desktop logging out) end the game and the box.
// board/posix/box_guard.cpp and board/windows/box_guard.cpp hold what differs.
#pragma once

namespace board {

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
