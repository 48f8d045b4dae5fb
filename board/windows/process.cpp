// Windows: the message box is the system's, in the game's own process; ending the process ends
// the box with it, so there is nothing to guard.
//
// The game's stderr (the error lines and the FRUIT_MACHINE_TRACE lines) is written
// byte for byte, as on every other platform, instead of with the C runtime's text-mode "\r\n"
// line ends; a program redirecting it, such as the window tests, reads the same lines
// everywhere.
#include "board/process.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace board {

BoxGuard::BoxGuard() = default;
BoxGuard::~BoxGuard() = default;

void prepare_stderr() {
  // A program started without a console and without redirection has no stderr at all (-2).
  if (_fileno(stderr) >= 0) {
    _setmode(_fileno(stderr), _O_BINARY);
  }
}

}  // namespace board
