// Windows: the game's stderr (the error lines and the FRUIT_MACHINE_TRACE lines) is written
// byte for byte, as on every other platform, instead of with the C runtime's text-mode "\r\n"
// line ends; a program redirecting it, such as the window tests, reads the same lines
// everywhere.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "board/stderr_setup.h"

namespace board {

void prepare_stderr() {
  // A program started without a console and without redirection has no stderr at all (-2).
  if (_fileno(stderr) >= 0) {
    _setmode(_fileno(stderr), _O_BINARY);
  }
}

}  // namespace board
