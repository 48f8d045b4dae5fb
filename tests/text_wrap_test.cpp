// Tests of the line breaking for message boxes: lines fit, nothing is lost, paths break at
// their slashes.
#include "draw/text_wrap.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace board {
namespace {

// Puts a table of texts through wrap_text with a measure of one unit per byte, so that each width
// in the table is a count of characters. Every result passes the general checks first: at least
// one line, no line too wide, no character lost. Only a case that names its lines is then compared
// line by line.
int chars(std::string_view s) {
  return static_cast<int>(s.size());
}

// Spaces and line breaks may vanish where a line is broken, and the joined lines have none put
// back, so both sides are stripped before they are compared.
std::string without_breaks(std::string_view s) {
  std::string out;
  std::copy_if(s.begin(), s.end(), std::back_inserter(out),
               [](char c) { return c != ' ' && c != '\n'; });
  return out;
}

TEST(TextWrap, LinesFitAndKeepEveryCharacter) {
  struct Case {
    const char* name;
    std::string text;
    int width;
    std::vector<std::string> expected;  // empty: only the general checks
  };
  const std::string path = "/home/player/games/fruit-machine/share/res.asdb";
  // Widths are met exactly where they can be: "aaa bbb" is 7 of 7, and "fruit-machine/share/" is
  // 20 of 20. "res.asdb: no such" stops at 17, because " archive" would make it 25.
  const Case cases[] = {
      {"fits on one line", "no such archive", 40, {"no such archive"}},
      {"breaks between words", "aaa bbb ccc", 7, {"aaa bbb", "ccc"}},
      {"a path breaks after its slashes",
       path + ": no such archive",
       20,
       {"/home/player/games/", "fruit-machine/share/", "res.asdb: no such", "archive"}},
      {"a word without slashes is cut where it must be", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"line breaks stay", "one\ntwo three", 20, {"one", "two three"}},
      {"runs of spaces do not make empty lines", "a    b", 1, {"a", "b"}},
      {"narrower than a character still ends", "abc", 0, {"a", "b", "c"}},
      {"the missing archive message on a 1024 pixel screen",
       path + ": the archive lacks the images \"23ok1.image\", \"1.image\", \"-2.image\", "
              "\"-1.image\", \"start4.image\", \"big2.image\", \"small2.image\"; it holds 0 "
              "fonts; the board writes with the third",
       85,
       {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = wrap_text(c.text, c.width, chars);
    ASSERT_FALSE(lines.empty()) << c.name << ": a message has at least one line";
    std::string joined;
    for (const std::string& line : lines) {
      // At width 0 no character fits, yet the wrapping has to end, so one character a line is
      // allowed: "abc" gives three lines of width 1.
      EXPECT_LE(chars(line), std::max(c.width, 1)) << c.name << ": line too wide: " << line;
      joined += line;
    }
    EXPECT_EQ(without_breaks(joined), without_breaks(c.text))
        << c.name << ": every character but spaces and line breaks survives, in order";
    if (!c.expected.empty()) {
      EXPECT_EQ(lines, c.expected) << c.name << ": the lines";
    }
  }
}

}  // namespace
}  // namespace board
