// Tests of the line breaking for message boxes: lines fit, nothing is lost, paths break at
// their slashes and backslashes, and no letter is cut in two.
#include "draw/text_wrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace draw {
namespace {

int chars(std::string_view s) {
  return static_cast<int>(s.size());
}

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
  const Case cases[] = {
      {"fits on one line", "no such archive", 40, {"no such archive"}},
      {"breaks between words", "aaa bbb ccc", 7, {"aaa bbb", "ccc"}},
      {"a path breaks after its slashes",
       path + ": no such archive",
       20,
       {"/home/player/games/", "fruit-machine/share/", "res.asdb: no such", "archive"}},
      {"a word without slashes is cut where it must be", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"a Windows path breaks after its backslashes",
       "C:\\Games\\fruit-machine\\res.asdb",
       16,
       {"C:\\Games\\", "fruit-machine\\", "res.asdb"}},
      {"a word of two-byte letters is cut between letters",
       "\u00e4\u00f6\u00fc\u00df",
       3,
       {"\u00e4", "\u00f6", "\u00fc", "\u00df"}},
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

// Every line is whole UTF-8: it starts with no continuation byte and ends with no sequence
// left open.
std::string broken_letter(const std::string& line) {
  std::size_t at = 0;
  while (at < line.size()) {
    const auto lead = static_cast<unsigned char>(line[at]);
    const std::size_t n = lead < 0x80    ? 1
                          : lead >= 0xF0 ? 4
                          : lead >= 0xE0 ? 3
                          : lead >= 0xC0 ? 2
                                         : 0;
    if (n == 0) {
      return "a continuation byte starts a letter at byte " + std::to_string(at);
    }
    if (at + n > line.size()) {
      return "the letter at byte " + std::to_string(at) + " is cut off";
    }
    at += n;
  }
  return {};
}

// Widths in letters, not bytes, as a font draws them.
int letters(std::string_view s) {
  return static_cast<int>(std::count_if(
      s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A long Windows path full of letters beyond ASCII (two, three and four bytes in UTF-8), in a
// message box of every width from one letter up: no line splits a letter, every line fits, the
// path's folders end their lines where they can, and nothing is lost.
TEST(TextWrap, LongNonAsciiWindowsPathBreaksBetweenLetters) {
  const std::string path =
      "C:\\Users\\K\u00e4the M\u00fcller\\\u00c9critoire\\\u6e38\u620f\u6a5f\\"
      "\U0001F352\U0001F352\U0001F352-Spiele\\Fr\u00fcchte-Automat\\res.asdb";
  const std::string text = path + ": cannot read the archive";
  for (int width = 1; width <= 60; ++width) {
    SCOPED_TRACE("width " + std::to_string(width));
    const std::vector<std::string> lines = wrap_text(text, width, letters);
    std::string joined;
    for (const std::string& line : lines) {
      EXPECT_EQ(broken_letter(line), "") << "line \"" << line << "\"";
      EXPECT_LE(letters(line), width) << "line too wide: " << line;
      joined += line;
    }
    EXPECT_EQ(without_breaks(joined), without_breaks(text))
        << "every letter but spaces and line breaks survives, in order";
  }
  // At 20 letters the path's folders end the lines, each line as long as it can be.
  EXPECT_EQ(
      wrap_text(text, 20, letters),
      (std::vector<std::string>{"C:\\Users\\K\u00e4the", "M\u00fcller\\\u00c9critoire\\",
                                "\u6e38\u620f\u6a5f\\\U0001F352\U0001F352\U0001F352-Spiele\\",
                                "Fr\u00fcchte-Automat\\", "res.asdb: cannot", "read the archive"}))
      << "the lines of the path at 20 letters";
}

}  // namespace
}  // namespace draw
