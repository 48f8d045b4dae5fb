// Parsing and checking the driver's script lines and its list of draws.
#include "tools/sim/sim_script.h"

#include <charconv>
#include <limits>
#include <vector>

namespace sim {

namespace {

// Splits a script line into words, finds the first in kVerbs and checks the arguments against that
// row's count and bounds, giving a Command or the reason for refusal. The seed and the draws are
// read by the same read_number, so one number syntax holds throughout. Bad input is reported as
// returned text, not by exceptions.
struct VerbInfo {
  std::string_view name;
  Verb verb;
  int args;
  int64_t low;  // bounds of every argument of this verb
  int64_t high;
};

// The driver narrows coordinates to int, and draws are stored as int, so these bounds keep both
// casts from changing a value.
constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();

// A row may ask for two arguments at most: Command has only a and b, and parse_line would write a
// third over b.
constexpr VerbInfo kVerbs[] = {
    {"move", Verb::kMove, 2, kIntMin, kIntMax}, {"down", Verb::kDown, 2, kIntMin, kIntMax},
    {"up", Verb::kUp, 2, kIntMin, kIntMax},     {"wheel", Verb::kWheel, 1, kMinWheel, kMaxWheel},
    {"dblclick", Verb::kDblClick, 0, 0, 0},     {"wait", Verb::kWait, 1, 0, kMaxWaitMs},
    {"stall", Verb::kStall, 1, 0, kMaxWaitMs},  {"state", Verb::kState, 0, 0, 0},
};

bool is_space(char c) {
  // std::getline strips only '\n', so '\r' counts as space to let lines with CRLF endings parse.
  return c == ' ' || c == '\t' || c == '\r';
}

std::vector<std::string_view> split_words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_space(line[i])) {
      ++i;
    }
    size_t j = i;
    while (j < line.size() && !is_space(line[j])) {
      ++j;
    }
    // Trailing space leaves j equal to i; no empty word is stored, which lets parse_line call
    // front() on words[0].
    if (j > i) {
      words.push_back(line.substr(i, j - i));
    }
    i = j;
  }
  return words;
}

enum class Read { kOk, kNotNumber, kTooLarge };

// Reads a whole decimal number (optional leading '-') that fills the whole word.
Read read_number(std::string_view word, int64_t& out) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, out);
  // "12x" stops at the x, so ptr falls short of end. An empty word has ptr at end and is caught
  // only by the error code.
  if (ptr != end || ec == std::errc::invalid_argument) {
    return Read::kNotNumber;
  }
  return ec == std::errc() ? Read::kOk : Read::kTooLarge;
}

}  // namespace

std::variant<Command, std::string> parse_line(std::string_view line) {
  const std::vector<std::string_view> words = split_words(line);
  // A '#' counts only at the start of the first word: "wait 5 # x" is refused as having 3
  // arguments.
  if (words.empty() || words[0].front() == '#') {
    return Command{};
  }
  for (const VerbInfo& info : kVerbs) {
    if (words[0] != info.name) {
      continue;
    }
    const int given = static_cast<int>(words.size()) - 1;
    if (given != info.args) {
      return "'" + std::string(info.name) + "' takes " + std::to_string(info.args) +
             " argument(s), got " + std::to_string(given);
    }
    Command c{info.verb, 0, 0};
    for (int n = 0; n < given; ++n) {
      int64_t value = 0;
      const std::string word(words[n + 1]);
      const Read read = read_number(words[n + 1], value);
      if (read == Read::kNotNumber) {
        return "not a whole number: '" + word + "'";
      }
      // On overflow value is still 0, which may lie within the bounds, so kTooLarge must be tested
      // as well.
      if (read == Read::kTooLarge || value < info.low || value > info.high) {
        return "number out of range: " + word + " (allowed " + std::to_string(info.low) + " .. " +
               std::to_string(info.high) + ")";
      }
      (n == 0 ? c.a : c.b) = value;
    }
    return c;
  }
  return "unknown command '" + std::string(words[0]) +
         "' (expected move, down, up, wheel, dblclick, wait, stall or state)";
}

std::string parse_seed(std::string_view text, uint32_t& out) {
  int64_t value = 0;
  // Reading into 64 bits lets 4294967296 be refused here instead of wrapping to 0 in the cast.
  if (read_number(text, value) != Read::kOk || value < 0 ||
      value > std::numeric_limits<uint32_t>::max()) {
    return "'" + std::string(text) + "' is not a whole number in 0 .. 4294967295";
  }
  out = static_cast<uint32_t>(value);
  return {};
}

std::string parse_draws(std::string_view text, std::vector<int>& out) {
  // A repeated call replaces the earlier list; after a failure, out keeps the items before the bad
  // one.
  out.clear();
  if (text.empty()) {
    return "the list of draws is empty";
  }
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    const std::string_view item = text.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    int64_t value = 0;
    const Read read = read_number(item, value);
    if (read == Read::kNotNumber) {
      return "draw '" + std::string(item) + "' is not a whole number";
    }
    if (read == Read::kTooLarge || value < 0 || value > kIntMax) {
      return "draw " + std::string(item) + " is out of range (0 .. 2147483647)";
    }
    out.push_back(static_cast<int>(value));
    if (comma == std::string_view::npos) {
      return {};
    }
    // For "3," start becomes 2, the text's size, which substr accepts; the empty item is then
    // refused as not a number.
    start = comma + 1;
  }
}

}  // namespace sim
