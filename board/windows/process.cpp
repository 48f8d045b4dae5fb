// Windows: the message box is the system's, in the game's own process; ending the process ends
// the box with it, so there is nothing to guard.
//
// The game is a windowed program: started at a prompt without redirection it has no standard
// streams (their descriptors are -2), so the lines its command line asks for are written to the
// prompt's console, attached for them. (Reopening stdout on "CONOUT$" with freopen does not work
// for a stream without a descriptor in every C runtime: Wine's refuses it.)
//
// The game's stderr (the error lines and the FRUIT_MACHINE_TRACE lines) is written
// byte for byte, as on every other platform, instead of with the C runtime's text-mode "\r\n"
// line ends; a program redirecting it, such as the window tests, reads the same lines
// everywhere.
//
// The C runtime hands main its arguments in the system's ANSI code page, where letters outside
// it become '?'; the wide command line, split by the system's own rules, keeps every letter.
#include "board/process.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// (after windows.h, whose types it uses)
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

namespace board {

BoxGuard::BoxGuard() = default;
BoxGuard::~BoxGuard() = default;

void prepare_stderr() {
  // A program started without a console and without redirection has no stderr at all (-2).
  if (_fileno(stderr) >= 0) {
    _setmode(_fileno(stderr), _O_BINARY);
  }
}

std::FILE* prompt_stream(std::FILE* standard) {
  if (_fileno(standard) >= 0) {
    return standard;  // a console or a redirection of its own
  }
  // Started from Explorer or a shortcut there is no console to attach to, and nothing changes.
  static std::FILE* const console =
      AttachConsole(ATTACH_PARENT_PROCESS) ? std::fopen("CONOUT$", "w") : nullptr;
  return console != nullptr ? console : standard;
}

std::vector<std::string> program_arguments(int argc, char* argv[]) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
  }
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(size > 0 ? size : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(utf8.size() - 1);  // the terminating NUL
    arguments.push_back(std::move(utf8));
  }
  LocalFree(wide);
  return arguments;
}

}  // namespace board
