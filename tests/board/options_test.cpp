// The command line: which argument lists play, ask for help or the version, or are refused and
// with which line.
#include "board/options.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace board {
namespace {

// Gives the request as a word, so that a failed comparison prints "play" against "refuse". A new
// request needs its own case here: two requests without one would both come out as "?" and compare
// equal.
const char* name_of(Request r) {
  switch (r) {
    case Request::play:
      return "play";
    case Request::help:
      return "help";
    case Request::version:
      return "version";
    case Request::replay:
      return "replay";
    case Request::refuse:
      return "refuse";
  }
  return "?";
}

// Shows an argument list in failure messages. The brackets keep empty arguments and inner spaces
// visible: {"--replay", ""} becomes "[--replay] []".
std::string joined(const std::vector<std::string>& arguments) {
  std::string out;
  for (const std::string& a : arguments) {
    // The first argument leaves at least "[]" in the text, so the space is left out only before
    // the first, and "(no arguments)" can only mean an empty list.
    out += (out.empty() ? "" : " ") + ("[" + a + "]");
  }
  return out.empty() ? "(no arguments)" : out;
}

TEST(Options, EachArgumentListAsksForWhatItSays) {
  struct Case {
    std::vector<std::string> arguments;
    Request request;
    // Compared for accepted rows too, which must leave the error empty.
    std::string error;  // the line for stderr after "fruit-machine: ", when refused
    // Rows that leave these out still expect both names to be empty.
    std::string record = "", replay = "";
  };
  // The rows also fix which request wins, wherever the options stand: a refusal beats help, and
  // help beats version and replay. "--record" followed by "--help" plays, because "--help" is
  // taken there as the file name.
  const std::vector<Case> cases = {
      {{}, Request::play, ""},
      {{"--help"}, Request::help, ""},
      {{"--version"}, Request::version, ""},
      {{"--help", "--help"}, Request::help, ""},
      {{"--version", "--help"}, Request::help, ""},
      {{"--help", "--version"}, Request::help, ""},
      {{"--version", "--version"}, Request::version, ""},
      {{"--bogus"}, Request::refuse, "unknown option '--bogus' (try --help)"},
      {{"-h"}, Request::refuse, "unknown option '-h' (try --help)"},
      {{"--HELP"}, Request::refuse, "unknown option '--HELP' (try --help)"},
      {{"--hel"}, Request::refuse, "unknown option '--hel' (try --help)"},
      {{"--help=1"}, Request::refuse, "unknown option '--help=1' (try --help)"},
      {{"--"}, Request::refuse, "unknown option '--' (try --help)"},
      {{"res.asdb"}, Request::refuse, "unexpected argument 'res.asdb' (try --help)"},
      {{"-"}, Request::refuse, "unexpected argument '-' (try --help)"},
      {{""}, Request::refuse, "unexpected argument '' (try --help)"},
      {{"help"}, Request::refuse, "unexpected argument 'help' (try --help)"},
      // A typo beside a good option is still refused, and the first unknown one is named.
      {{"--help", "--bogus"}, Request::refuse, "unknown option '--bogus' (try --help)"},
      {{"--bogus", "--help"}, Request::refuse, "unknown option '--bogus' (try --help)"},
      {{"--version", "x", "--y"}, Request::refuse, "unexpected argument 'x' (try --help)"},
      // Whatever the argument holds, the line stays one line and drives no terminal.
      {{"--a\nb\x1b[2J"}, Request::refuse, "unknown option '--a\\x0Ab\\x1B[2J' (try --help)"},
      {{"--vérsion"}, Request::refuse, "unknown option '--vérsion' (try --help)"},
      // A session recorded or replayed: the option takes the next argument whatever it is.
      {{"--record", "a.session"}, Request::play, "", "a.session"},
      {{"--record", "--help"}, Request::play, "", "--help"},
      {{"--replay", "b.session"}, Request::play, "", "", "b.session"},
      {{"--replay", "b.session", "--headless"}, Request::replay, "", "", "b.session"},
      {{"--headless", "--replay", "b.session"}, Request::replay, "", "", "b.session"},
      {{"--replay", "b.session", "--help"}, Request::help, "", "", "b.session"},
      {{"--headless"}, Request::refuse, "--headless goes with --replay FILE (try --help)"},
      {{"--record"}, Request::refuse, "option --record needs a file name (try --help)"},
      {{"--replay", ""}, Request::refuse, "option --replay needs a file name (try --help)"},
      {{"--record", "a", "--replay", "b"},
       Request::refuse,
       "--record and --replay cannot be given together (try --help)",
       "a",
       "b"},
  };
  for (const Case& c : cases) {
    const CommandLine line = read_command_line(c.arguments);
    // Compares the text of the two names; EXPECT_EQ would compare their addresses.
    EXPECT_STREQ(name_of(line.request), name_of(c.request))
        << joined(c.arguments) << " asks for the wrong thing";
    EXPECT_EQ(line.error, c.error) << joined(c.arguments) << " is refused with the wrong line";
    // The file names are skipped only when a row that should be accepted was refused, which the
    // checks above have already reported. Rows that expect a refusal are still compared: "--record
    // a --replay b" must keep both "a" and "b".
    if (line.request != Request::refuse || c.request == Request::refuse) {
      EXPECT_EQ(line.record, c.record) << joined(c.arguments) << " records to the wrong file";
      EXPECT_EQ(line.replay, c.replay) << joined(c.arguments) << " replays the wrong file";
    }
  }
}

TEST(Options, HelpNamesEveryOption) {
  const std::string help = help_text();
  // Stops the test here, since back() on an empty string is undefined.
  ASSERT_FALSE(help.empty()) << "the help says nothing";
  // With position 0, rfind can match only at the very start of the text.
  EXPECT_EQ(help.rfind("Usage: fruit-machine ", 0), 0u)
      << "the help does not start with its usage line:\n"
      << help;
  EXPECT_EQ(help.back(), '\n') << "the help's last line is not ended";
  for (const char* option : {"--help", "--version", "--record", "--replay", "--headless"}) {
    // The two spaces before and one after look for the option's own entry, so a mention such as
    // "[--help]" would not count. A new option has to be added to this list by hand.
    EXPECT_NE(help.find(std::string("  ") + option + " "), std::string::npos)
        << "the help lists no line for " << option << ":\n"
        << help;
  }
}

TEST(Options, VersionIsTheProgramsNameAndItsVersion) {
  const std::string version = version_text();
  // regex_match must cover the whole text, so the newline is required and nothing may follow it:
  // "fruit-machine 1.2.10" with a newline passes, "fruit-machine 1.2" does not.
  EXPECT_TRUE(std::regex_match(version, std::regex("fruit-machine [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << "--version prints \"" << version << "\", not \"fruit-machine X.Y.Z\" and a newline";
}

}  // namespace
}  // namespace board
