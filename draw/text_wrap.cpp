// Greedy line breaking: as many words on a line as fit, long words cut at their folder
// separators or between two characters, never inside one.
#include "draw/text_wrap.h"

namespace draw {
namespace {

// Where the character that starts at `at` ends: UTF-8 continuation bytes (10xxxxxx) belong to
// the character before them. A stray continuation byte at `at` is a character of its own, so a
// damaged text still breaks and loses nothing.
std::size_t next_character(std::string_view word, std::size_t at) {
  ++at;
  while (at < word.size() && (static_cast<unsigned char>(word[at]) & 0xC0) == 0x80) {
    ++at;
  }
  return at;
}

// The longest head of `word` that fits, preferring to end it just after a "/" or a "\" (the
// folder separators of POSIX and of Windows); at least one character, so that every step makes
// progress.
std::size_t fitting_head(std::string_view word, int max_width, const TextMeasure& measure) {
  std::size_t fits = next_character(word, 0);
  while (fits < word.size()) {
    const std::size_t longer = next_character(word, fits);
    if (measure(word.substr(0, longer)) > max_width) {
      break;
    }
    fits = longer;
  }
  std::size_t slash = word.substr(0, fits).find_last_of("/\\");
  return slash != std::string_view::npos && slash > 0 ? slash + 1 : fits;
}

void wrap_paragraph(std::string_view text, int max_width, const TextMeasure& measure,
                    std::vector<std::string>& lines) {
  std::string line;
  std::size_t at = 0;
  bool any = false;
  while (at <= text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    std::string_view word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty() && end != text.size()) {
      continue;  // runs of spaces
    }
    std::string joined = line.empty() ? std::string(word) : line + " " + std::string(word);
    if (measure(joined) <= max_width) {
      line = std::move(joined);
      any = true;
      continue;
    }
    if (!line.empty()) {
      lines.push_back(std::move(line));
      line.clear();
    }
    while (!word.empty() && measure(word) > max_width) {
      std::size_t head = fitting_head(word, max_width, measure);
      lines.emplace_back(word.substr(0, head));
      word.remove_prefix(head);
    }
    line = std::string(word);
    any = true;
  }
  if (!line.empty() || !any) {
    lines.push_back(std::move(line));
  }
}

}  // namespace

std::vector<std::string> wrap_text(std::string_view text, int max_width,
                                   const TextMeasure& measure) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (true) {
    std::size_t end = text.find('\n', at);
    wrap_paragraph(
        text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at),
        max_width, measure, lines);
    if (end == std::string_view::npos) {
      break;
    }
    at = end + 1;
  }
  return lines;
}

}  // namespace draw
