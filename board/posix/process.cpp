// POSIX: SDL's X11 message box runs in a child process while the game waits for it, and SDL's
// own handlers only queue a quit for SIGINT and SIGTERM that nothing reads then. While a box is
// up our handlers take their place: they end the game's children (the box) and then the game,
// by the signal's default action. SIGKILL cannot be caught, so the box is forked tied to the
// game's life and the kernel ends it with the game.
//
// A diagnostic is never fatal. A stderr whose reader has gone would raise SIGPIPE at the
// first line written; it is ignored, and the write just fails. A closed stderr (2>&-) is put on
// /dev/null, so that no file the game opens later (the display's socket) takes its number and
// receives the lines meant for stderr.
//
// The arguments are main's own: the bytes the user typed, UTF-8 in any UTF-8 locale.
#include "board/process.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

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

// Set while a guard lives. The fork hook below reads it in the child SDL forks for its box.
volatile sig_atomic_t guarding = 0;
pid_t game = 0;

// Runs in every child the game forks (SDL's box is one). While a guard lives, the child is told
// to die with the game: the kernel sends it SIGKILL when the thread that forked it ends, which
// SIGKILL to the game does too. No polling, so no moment in which a fresh box goes unnoticed. If
// the game ended between the fork and here, the child ends at once.
void tie_to_game() {
  if (guarding == 0) {
    return;
  }
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != game) {
    ::_exit(1);
  }
}

}  // namespace

BoxGuard::BoxGuard() {
  const long pid = static_cast<long>(::getpid());
  std::snprintf(children_file, sizeof children_file, "/proc/%ld/task/%ld/children", pid, pid);
  struct sigaction act {};
  act.sa_handler = end_with_box;
  act.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigemptyset(&act.sa_mask);
  // pthread_atfork cannot be undone, so the hook is added once and then switched by `guarding`.
  static const bool hooked = ::pthread_atfork(nullptr, nullptr, tie_to_game) == 0;
  (void)hooked;
  game = ::getpid();
  guarding = 1;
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
  guarding = 0;
}

void prepare_stderr() {
  ::signal(SIGPIPE, SIG_IGN);
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      // The lowest free number: this one, since those below it are open by now.
      ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    }
  }
}

std::FILE* prompt_stream(std::FILE* standard) {
  return standard;  // a program started at a terminal has its streams already
}

std::vector<std::string> program_arguments(int argc, char* argv[]) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

}  // namespace board
