// The command lines of the headless driver's script: parsed and checked, one line at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sim {

enum class Verb { kNone, kMove, kDown, kUp, kWheel, kDblClick, kWait, kStall, kState };

struct Command {
  Verb verb = Verb::kNone;  // kNone: a blank or comment line, nothing to do
  int64_t a = 0;
  int64_t b = 0;
};

// Largest single wait, in ms: a day of virtual time is far more than any run needs.
inline constexpr int64_t kMaxWaitMs = 86'400'000;
// The virtual clock runs from 0 to this many ms (the range of a 32-bit millisecond count, about
// 24.8 days); a wait that would take it further is refused.
inline constexpr int64_t kClockEndMs = 2'147'483'647;
// A wheel report is a 16-bit signed amount, as the window system reports it.
inline constexpr int64_t kMinWheel = -32768;
inline constexpr int64_t kMaxWheel = 32767;

// A parsed line, or the reason it is malformed (without the line number).
std::variant<Command, std::string> parse_line(std::string_view line);

// Parses the seed: a whole decimal number 0 .. 4294967295 and nothing else, as every other
// number of the driver; on failure returns the reason.
std::string parse_seed(std::string_view text, uint32_t& out);

// Parses "N,N,..." of whole numbers 0 .. 2147483647 into `out`; on failure returns the reason.
std::string parse_draws(std::string_view text, std::vector<int>& out);

}  // namespace sim
