// POSIX: a diagnostic is never fatal. A stderr whose reader has gone would raise SIGPIPE at the
// first line written; it is ignored, and the write just fails. A closed stderr (2>&-) is put on
// /dev/null, so that no file the game opens later (the display's socket) takes its number and
// receives the lines meant for stderr.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "board/stderr_setup.h"

namespace board {

void prepare_stderr() {
  ::signal(SIGPIPE, SIG_IGN);
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      // The lowest free number: this one, since those below it are open by now.
      ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    }
  }
}

}  // namespace board
