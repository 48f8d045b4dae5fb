// Writing and reading session files: one item a line, "TIME WHAT VALUES...".
#include "session/session.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "archive/paths.h"

namespace session {
namespace {

// Turns session items into lines of text and back. session_line and read_session are two halves of
// one format and must change together: kKinds gives both the event names, and each has its own
// switch that fixes the order of the values. Reading narrows step by step, from line to words to
// doubles to range checks, and only then to the integer fields. The first fault ends the reading
// through fail, which names the line. read_session_file loads the whole file and puts its name
// before such a message.
constexpr const char* kMagic = "fruit-machine session";

struct KindName {
  input::EventKind kind;
  const char* name;
  int values;  // after the name, the event's own time included
};
// The reader checks these counts before it takes values by position, so a row must match what
// session_line adds. For "down" that is x, y, button, clicks and the closing ms, five in all.
constexpr KindName kKinds[] = {
    {input::EventKind::mouse_move, "move", 3},            // x y ms
    {input::EventKind::mouse_down, "down", 5},            // x y button clicks ms
    {input::EventKind::mouse_up, "up", 4},                // x y button ms
    {input::EventKind::wheel, "wheel", 3},                // amount unit ms
    {input::EventKind::key_down, "key", 5},               // key scancode mods repeat ms
    {input::EventKind::touch_down, "touch-down", 5},      // finger x y css_y ms
    {input::EventKind::touch_move, "touch-move", 3},      // finger css_y ms
    {input::EventKind::touch_up, "touch-up", 2},          // finger ms
    {input::EventKind::touch_cancel, "touch-cancel", 2},  // finger ms
};

// Seventeen significant digits bring a double back exactly through strtod, while whole values stay
// short: 3.0 is written as 3, but 0.1 as 0.10000000000000001.
std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// The words of `text` between white space.
std::vector<std::string> words_of(std::string_view text) {
  constexpr std::string_view kBlank = " \t\n\v\f\r";
  std::vector<std::string> words;
  for (size_t at = text.find_first_not_of(kBlank); at != std::string_view::npos;
       at = text.find_first_not_of(kBlank, at)) {
    // The last word has no blank after it; min turns npos into the end of the text, and the next
    // search then ends the loop.
    const size_t end = std::min(text.find_first_of(kBlank, at), text.size());
    words.emplace_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// The words of a line after its time and name, as numbers; false when one is not a number.
bool numbers(const std::vector<std::string>& words, std::vector<double>& out) {
  // Words 0 and 1 are the time and the name. A line with no more than these gives no values and
  // still succeeds, as "step" needs.
  for (size_t i = 2; i < words.size(); ++i) {
    const std::string& w = words[i];
    char* end = nullptr;
    const double v = std::strtod(w.c_str(), &end);
    // In turn: nothing read at all, something left over as in "12x", and the "inf", "nan" or
    // overflowing "1e999" that strtod accepts.
    if (end == w.c_str() || *end != '\0' || !std::isfinite(v)) {
      return false;
    }
    out.push_back(v);
  }
  return true;
}

// Used before a double is cast to an integer, since casting one that does not fit is undefined.
// Both ends belong to the range: whole(2, 1, 2) holds, whole(1.5, 1, 2) does not.
bool whole(double v, double low, double high) {
  return v == std::floor(v) && v >= low && v <= high;
}

}  // namespace

std::string session_header(const std::string& program_version) {
  return std::string(kMagic) + " " + std::to_string(kSessionFormat) + "\nprogram " +
         program_version + "\n";
}

// The line comes without its line end, which the caller adds. A move to 10, 20 at 1500 us with an
// event time of 7 ms gives "1500 move 10 20 7".
std::string session_line(const SessionItem& item) {
  std::string s = std::to_string(item.us) + " ";
  const input::RawEvent& e = item.event;
  auto add = [&s](auto... values) { ((s += " " + number(double(values))), ...); };
  switch (item.what) {
    case SessionItem::What::window:
      s += "window";
      add(item.width, item.height);
      return s;
    case SessionItem::What::tick:
      s += "tick";
      add(item.timer);
      // A 64-bit time, written as an integer rather than by way of a double.
      return s + " " + std::to_string(item.at_us);
    case SessionItem::What::draw:
      s += "draw";
      add(item.bound, item.value);
      return s;
    case SessionItem::What::probe:
      s += "probe";
      add(item.value);
      return s;
    case SessionItem::What::step:
      return s + "step";
    case SessionItem::What::event:
      break;
  }
  for (const KindName& k : kKinds) {
    if (k.kind == e.kind) {
      s += k.name;
    }
  }
  switch (e.kind) {
    case input::EventKind::mouse_move:
      add(e.x, e.y);
      break;
    case input::EventKind::mouse_down:
      add(e.x, e.y, e.button, e.clicks);
      break;
    case input::EventKind::mouse_up:
      add(e.x, e.y, e.button);
      break;
    case input::EventKind::wheel:
      add(e.wheel, static_cast<int>(e.unit));
      break;
    case input::EventKind::key_down:
      add(e.key, e.scancode, e.mods, e.repeat ? 1 : 0);
      break;
    case input::EventKind::touch_down:
      add(e.finger, e.x, e.y, e.css_y);
      break;
    case input::EventKind::touch_move:
      add(e.finger, e.css_y);
      break;
    case input::EventKind::touch_up:
    case input::EventKind::touch_cancel:
      add(e.finger);
      break;
    case input::EventKind::none:
      break;
  }
  // The event's own time comes last for each kind; the reader takes it with v.back().
  add(e.ms);
  return s;
}

// out is emptied first and filled as lines pass, so after a failure it holds the items before the
// bad line. Use it only when this returns true.
bool read_session(std::string_view file, Session& out, std::string& error) {
  out = Session{};
  std::string text;
  int line = 0;
  size_t at = 0;  // where the next line starts
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(line) + ": " + why;
    return false;
  };
  bool headed = false;
  int64_t last_us = 0;
  while (at < file.size()) {
    ++line;
    const size_t eol = file.find('\n', at);
    // A last line without its end is refused even if it looks whole: a final 12 may be the start
    // of 120.
    if (eol == std::string_view::npos) {
      return fail("the line ends without a line end: the file is cut short");
    }
    text.assign(file.substr(at, eol - at));
    at = eol + 1;
    // Lets a file with Windows line ends be read too.
    if (!text.empty() && text.back() == '\r') {
      text.pop_back();
    }
    // Skipped lines still count in `line`, so messages give the number an editor shows. They may
    // stand before the header as well.
    if (text.empty() || text[0] == '#') {
      continue;
    }
    if (!headed) {
      const std::string magic = std::string(kMagic) + " ";
      // Searching backwards from position 0 can match only at the very start, so this asks whether
      // the text begins with the magic.
      if (text.rfind(magic, 0) != 0) {
        return fail("not a fruit-machine session (it starts \"" + text.substr(0, 40) + "\")");
      }
      const std::string format = text.substr(magic.size());
      // Compared as text, so even a blank after the number is refused.
      if (format != std::to_string(kSessionFormat)) {
        return fail("a session of format " + format + ", which this program (format " +
                    std::to_string(kSessionFormat) + ") cannot read");
      }
      headed = true;
      continue;
    }
    // Taken anywhere after the header, the last one winning. It cannot hide an item, since those
    // start with a time.
    if (text.rfind("program ", 0) == 0) {
      out.program = text.substr(8);
      continue;
    }
    const std::vector<std::string> words = words_of(text);
    const std::string time_word = words.empty() ? "" : words[0];
    const std::string name = words.size() < 2 ? "" : words[1];
    char* end = nullptr;
    const long long us = std::strtoll(time_word.c_str(), &end, 10);
    // A line of blanks alone has no words and ends here too, with an empty time.
    if (end == time_word.c_str() || *end != '\0' || us < 0) {
      return fail("\"" + time_word + "\" is not a time in microseconds");
    }
    // Equal times are allowed. The order matters to SessionPlayer::play_until, which stops at the
    // first item past its limit and looks no further.
    if (us < last_us) {
      return fail("the time goes back from " + std::to_string(last_us) + " to " +
                  std::to_string(us));
    }
    last_us = us;
    std::vector<double> v;
    if (!numbers(words, v)) {
      return fail("\"" + name + "\" has a value that is not a number");
    }
    SessionItem item;
    item.us = us;
    // Kept for the player, whose Desync messages name this line.
    item.line = line;
    // An empty answer means the count is right. Each check below asks why.empty() before it
    // touches v, so no value is read that is not there, and the first complaint is the one
    // reported.
    auto want = [&](size_t n) {
      return v.size() == n ? std::string()
                           : "\"" + name + "\" takes " + std::to_string(n) + " values, not " +
                                 std::to_string(v.size());
    };
    std::string why;
    if (name == "window") {
      item.what = SessionItem::What::window;
      why = want(2);
      if (why.empty() && !(whole(v[0], 1, 100000) && whole(v[1], 1, 100000))) {
        why = "a window of " + number(v[0]) + " x " + number(v[1]) + " pixels is no window";
      }
      if (why.empty()) {
        item.width = int(v[0]);
        item.height = int(v[1]);
      }
    } else if (name == "tick") {
      item.what = SessionItem::What::tick;
      why = want(2);
      if (why.empty() && v[0] != 1 && v[0] != 2) {
        why = "there is no Timer" + number(v[0]);
      }
      // 9e15 lies just under 2^53, about 9.007e15, so a whole number of microseconds up to it
      // passes through the double unchanged.
      if (why.empty() && !whole(v[1], 0, 9e15)) {
        why = "a tick delivered at " + number(v[1]) + " us";
      }
      if (why.empty()) {
        item.timer = int(v[0]);
        item.at_us = int64_t(v[1]);
      }
    } else if (name == "draw") {
      item.what = SessionItem::What::draw;
      why = want(2);
      // The value must lie below its bound: a bound of 6 allows 0 to 5. The limit of 1e9 keeps
      // both within a 32-bit int.
      if (why.empty() && !(whole(v[0], 1, 1e9) && whole(v[1], 0, 1e9) && v[1] < v[0])) {
        why = "a draw of " + number(v[1]) + " below " + number(v[0]) + " is out of range";
      }
      if (why.empty()) {
        item.bound = int(v[0]);
        item.value = int(v[1]);
      }
    } else if (name == "probe") {
      item.what = SessionItem::What::probe;
      why = want(1);
      if (why.empty() && v[0] != 0 && v[0] != 1) {
        why = "a probe answers 0 or 1, not " + number(v[0]);
      }
      item.value = why.empty() ? int(v[0]) : 0;
    } else if (name == "step") {
      item.what = SessionItem::What::step;
      why = want(0);
    } else {
      const KindName* kind = nullptr;
      for (const KindName& k : kKinds) {
        if (name == k.name) {
          kind = &k;
        }
      }
      if (kind == nullptr) {
        return fail("unknown item \"" + name + "\"");
      }
      why = want(size_t(kind->values));
      input::RawEvent& e = item.event;
      e.kind = kind->kind;
      // With the right count v is not empty, as each row of kKinds asks for at least two values.
      const double ms = why.empty() ? v.back() : 0;
      // The upper limit is the largest number the uint32_t field holds.
      if (why.empty() && !whole(ms, 0, 4294967295.0)) {
        why = "the event's own time " + number(ms) + " is not a time in milliseconds";
      }
      // The last value is left out, being the time checked above. Only the wheel's amount and the
      // two css_y values may be fractions.
      for (size_t i = 0; why.empty() && i + 1 < v.size(); ++i) {
        // Positions, buttons, keys and fingers are whole numbers a 32-bit field holds.
        const bool real = (e.kind == input::EventKind::wheel && i == 0) ||
                          (e.kind == input::EventKind::touch_down && i == 3) ||
                          (e.kind == input::EventKind::touch_move && i == 1);
        if (!real && !whole(v[i], -2147483648.0, 2147483647.0)) {
          why = "value " + std::to_string(i + 1) + " of \"" + name + "\" is not a whole number";
        }
      }
      if (why.empty()) {
        e.ms = uint32_t(ms);
        switch (e.kind) {
          case input::EventKind::mouse_move:
            e.x = int(v[0]);
            e.y = int(v[1]);
            break;
          case input::EventKind::mouse_down:
            e.x = int(v[0]);
            e.y = int(v[1]);
            e.button = int(v[2]);
            e.clicks = int(v[3]);
            break;
          case input::EventKind::mouse_up:
            e.x = int(v[0]);
            e.y = int(v[1]);
            e.button = int(v[2]);
            break;
          case input::EventKind::wheel:
            e.wheel = v[0];
            // The loop above only made sure of a whole 32-bit number; it must also be a unit the
            // enum has before it is cast.
            if (!whole(v[1], 0, static_cast<int>(input::WheelUnit::page))) {
              why =
                  "a wheel's unit is 0 (notches), 1 (counted by the page), 2, 3 or 4 (the "
                  "page's pixels, lines or pages), not " +
                  number(v[1]);
            } else {
              e.unit = static_cast<input::WheelUnit>(int(v[1]));
            }
            break;
          case input::EventKind::key_down:
            e.key = int32_t(v[0]);
            e.scancode = int32_t(v[1]);
            // mods has 16 bits, fewer than the loop above allows: 65536 would turn into 0
            // unnoticed.
            if (!whole(v[2], 0, 65535)) {
              why = "modifiers " + number(v[2]) + " are out of range";
            }
            e.mods = uint16_t(v[2]);
            e.repeat = v[3] != 0;
            break;
          case input::EventKind::touch_down:
            e.finger = int64_t(v[0]);
            e.x = int(v[1]);
            e.y = int(v[2]);
            e.css_y = v[3];
            break;
          case input::EventKind::touch_move:
            e.finger = int64_t(v[0]);
            e.css_y = v[1];
            break;
          // Touch-up and touch-cancel, the kinds of kKinds left over, carry the finger alone.
          default:
            e.finger = int64_t(v[0]);
            break;
        }
      }
    }
    // Tested before the push, so an item filled only in part never gets into out.
    if (!why.empty()) {
      return fail(why);
    }
    out.items.push_back(item);
  }
  // Also reached when the file holds nothing but blank lines and remarks.
  if (!headed) {
    return fail("the file is empty: no session in it");
  }
  return true;
}

bool read_session_file(const std::string& utf8_path, Session& out, std::string& error) {
  // A path built from char8_t is read as UTF-8 on each platform; from plain char, Windows would
  // use its own code page.
  const std::filesystem::path file(reinterpret_cast<const char8_t*>(utf8_path.c_str()));
  const std::string shown = archive::shown_name(file);
  // fopen-like calls need not set errno on failure, so a leftover value must not pass for the
  // reason.
  errno = 0;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(archive::open_file(file, "rb"),
                                                            &std::fclose);
  if (!in) {
    error = shown + ": cannot read it: " + (errno != 0 ? std::strerror(errno) : "no reason given");
    return false;
  }
  std::string text;
  char chunk[1 << 16];
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, in.get())) > 0;) {
    text.append(chunk, got);
  }
  // fread gives 0 both at the end of the file and on an error; only ferror tells them apart.
  if (std::ferror(in.get())) {
    error = shown + ": cannot read it: " + (errno != 0 ? std::strerror(errno) : "a read failed");
    return false;
  }
  if (!read_session(text, out, error)) {
    error = shown + ": " + error;
    return false;
  }
  return true;
}

}  // namespace session
