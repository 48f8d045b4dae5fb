// The command line's two options and the lines a refused argument is named in.
#include "board/options.h"

#include <string_view>

#include "archive/shown_text.h"
#include "version.h"

namespace board {
namespace {

// An option starts with a dash; a lone "-" is a word like any other (it names no option here
// either).
bool looks_like_option(std::string_view argument) {
  // The length test comes first, so an empty argument never has its first character read. The
  // answer only picks the wording of a refusal.
  return argument.size() > 1 && argument[0] == '-';
}

}  // namespace

// Arguments are read left to right, and the first bad one ends the reading. Which options go
// together is judged after the loop, so their order does not matter.
CommandLine read_command_line(const std::vector<std::string>& arguments) {
  CommandLine line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--record" || argument == "--replay") {
      // The next argument is taken as the name even if it starts with a dash: "--record
      // --headless" records to a file called "--headless". An empty name is refused here because
      // an empty string in record or replay later means the option was not given.
      if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
        line.request = Request::refuse;
        line.error = "option " + argument + " needs a file name (try --help)";
        return line;
      }
      (argument == "--record" ? line.record : line.replay) = arguments[++i];
    } else if (argument == "--headless") {
      line.headless = true;
    } else if (argument == "--help") {
      // Reading goes on after this, so "--help --bogus" is still refused.
      line.request = Request::help;
    } else if (argument == "--version") {
      // Keeps help when it came first; in the other order, the branch above overwrites version.
      if (line.request != Request::help) {
        line.request = Request::version;
      }
    } else {
      // The argument is shown on one line whatever it holds (a pasted line break, an escape).
      const std::string shown = "'" + archive::printable(argument) + "'";
      line.request = Request::refuse;
      line.error = (looks_like_option(argument) ? "unknown option " : "unexpected argument ") +
                   shown + " (try --help)";
      return line;
    }
  }
  // Help and version skip the checks below: "--help --headless" shows the help although no replay
  // file is named.
  if (line.request != Request::play) {
    return line;
  }
  if (!line.record.empty() && !line.replay.empty()) {
    line.request = Request::refuse;
    line.error = "--record and --replay cannot be given together (try --help)";
  } else if (line.headless && line.replay.empty()) {
    // "--record FILE --headless" also ends here, since the check above needs both files.
    line.request = Request::refuse;
    line.error = "--headless goes with --replay FILE (try --help)";
  } else if (line.headless) {
    line.request = Request::replay;
  }
  return line;
}

std::string help_text() {
  // The option list is written by hand, so a change to read_command_line needs one here too.
  return "Usage: fruit-machine [--record FILE | --replay FILE [--headless] | --help | --version]\n"
         "\n"
         "A single-player fruit machine in one 400 x 600 window, played with the mouse or the\n"
         "keys. Without options the game starts: it reads its artwork from res.asdb in the\n"
         "folder it is started in, or else from the game's installed one.\n"
         "\n"
         "Options:\n"
         "  --record FILE  write the session to FILE as you play: every input, draw and tick,\n"
         "                 one a line (docs/sessions.md), for a report that replays exactly\n"
         "  --replay FILE  play a recorded session again on the board, at its own pace\n"
         "  --headless     with --replay: without a window, printing the session's cues,\n"
         "                 captions, ticks and news; exit status 1 if it does not agree\n"
         "                 with the rules, 2 if the file is not a session\n"
         "  --help         print this help and exit\n"
         "  --version      print the version and exit\n";
}

std::string version_text() {
  // Starting from a std::string makes each + join text.
  return std::string("fruit-machine ") + FM_VERSION + "\n";
}

}  // namespace board
