// Greedy line breaking: as many words on a line as fit, long words cut at their slashes.
#include "draw/text_wrap.h"

namespace board {
namespace {

// The longest head of `word` that fits, preferring to end it just after a "/"; at least one
// byte, so that every step makes progress.
std::size_t fitting_head(std::string_view word, int max_width, const TextMeasure& measure) {
  std::size_t fits = 1;
  while (fits < word.size() && measure(word.substr(0, fits + 1)) <= max_width) {
    ++fits;
  }
  std::size_t slash = word.substr(0, fits).rfind('/');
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

}  // namespace board
