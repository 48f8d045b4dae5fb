// POSIX: SDL's X11 message box runs in a child process while the game waits for it, and SDL's
// own handlers only queue a quit for SIGINT and SIGTERM that nothing reads then. While a box is
// up our handlers take their place: they end the game's children (the box) and then the game,
// by the signal's default action.
#include "board/box_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

namespace board {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction saved[sizeof kSignals / sizeof kSignals[0]];
// "/proc/<pid>/task/<pid>/children": the processes the game's main thread started. Made before
// the handlers are set, since the handler may only use what is safe in a signal handler.
char children_file[64];

void end_with_box(int sig) {
  const int fd = ::open(children_file, O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char buf[512];
    ssize_t n = 0;
    long pid = 0;
    bool digits = false;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) {
      for (ssize_t i = 0; i < n; ++i) {
        if (buf[i] >= '0' && buf[i] <= '9') {
          pid = pid * 10 + (buf[i] - '0');
          digits = true;
        } else {
          if (digits && pid > 0) {
            ::kill(static_cast<pid_t>(pid), SIGKILL);
          }
          pid = 0;
          digits = false;
        }
      }
    }
    if (digits && pid > 0) {
      ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
    ::close(fd);
  }
  // SA_RESETHAND has put back the default action, and SA_NODEFER lets it act at once.
  ::raise(sig);
}

}  // namespace

BoxGuard::BoxGuard() {
  const long pid = static_cast<long>(::getpid());
  std::snprintf(children_file, sizeof children_file, "/proc/%ld/task/%ld/children", pid, pid);
  struct sigaction act {};
  act.sa_handler = end_with_box;
  act.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigemptyset(&act.sa_mask);
  for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
    ::sigaction(kSignals[i], nullptr, &saved[i]);
    // A signal the game was started ignoring stays ignored (a shell's background job is meant
    // to be deaf to the terminal's Ctrl+C).
    if (saved[i].sa_handler != SIG_IGN) {
      ::sigaction(kSignals[i], &act, nullptr);
    }
  }
}

BoxGuard::~BoxGuard() {
  for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
    ::sigaction(kSignals[i], &saved[i], nullptr);
  }
}

}  // namespace board
