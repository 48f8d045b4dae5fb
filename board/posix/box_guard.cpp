// POSIX: SDL's X11 message box runs in a child process while the game waits for it, and SDL's
// own handlers only queue a quit for SIGINT and SIGTERM that nothing reads then. While a box is
// up our handlers take their place: they end the game's children (the box) and then the game,
// by the signal's default action. SIGKILL cannot be caught, so a watcher process, started with
// the guard, kills the box when the game has ended without closing it.
#include "board/box_guard.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace board {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction saved[sizeof kSignals / sizeof kSignals[0]];
// "/proc/<pid>/task/<pid>/children": the processes the game's main thread started. Made before
// the handlers are set, since the handler may only use what is safe in a signal handler.
char children_file[64];

// Calls `each` with every process id in `children_file`; only calls safe in a signal handler.
template <class Each>
void for_each_child(Each each) {
  const int fd = ::open(children_file, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return;
  }
  char buf[512];
  ssize_t n = 0;
  long pid = 0;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[i] >= '0' && buf[i] <= '9') {
        pid = pid * 10 + (buf[i] - '0');
      } else {
        if (pid > 0) {
          each(static_cast<pid_t>(pid));
        }
        pid = 0;
      }
    }
  }
  if (pid > 0) {
    each(static_cast<pid_t>(pid));
  }
  ::close(fd);
}

void end_with_box(int sig) {
  for_each_child([](pid_t pid) { ::kill(pid, SIGKILL); });
  // SA_RESETHAND has put back the default action, and SA_NODEFER lets it act at once.
  ::raise(sig);
}

pid_t watcher = -1;

// The watcher's life: notes the game's other children every tenth of a second while the game
// lives, and kills them once it has gone (the watcher then has another parent). Only calls safe
// after a fork. (A pipe would not tell: SDL's box process holds a copy of its end.)
[[noreturn]] void watch(pid_t game) {
  const pid_t self = ::getpid();
  pid_t seen[16] = {};
  int count = 0;
  while (::getppid() == game) {
    for_each_child([&](pid_t pid) {
      bool known = pid == self;
      for (int i = 0; i < count && !known; ++i) {
        known = seen[i] == pid;
      }
      if (!known && count < 16) {
        seen[count++] = pid;
      }
    });
    ::poll(nullptr, 0, 100);
  }
  for (int i = 0; i < count; ++i) {
    ::kill(seen[i], SIGKILL);
  }
  ::_exit(0);
}

void start_watcher() {
  const pid_t game = ::getpid();
  watcher = ::fork();
  if (watcher == 0) {
    watch(game);
  }
}

void stop_watcher() {
  if (watcher > 0) {
    ::kill(watcher, SIGKILL);  // the box has gone by itself
    ::waitpid(watcher, nullptr, 0);
  }
  watcher = -1;
}

}  // namespace

BoxGuard::BoxGuard() {
  const long pid = static_cast<long>(::getpid());
  std::snprintf(children_file, sizeof children_file, "/proc/%ld/task/%ld/children", pid, pid);
  struct sigaction act {};
  act.sa_handler = end_with_box;
  act.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigemptyset(&act.sa_mask);
  start_watcher();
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
  stop_watcher();
}

}  // namespace board
