// Escaping for messages and listings: backslashes, the quote where one is given, control bytes.
#include "archive/shown_text.h"

#include <cstdio>

namespace archive {
namespace {

std::string escaped(std::string_view text, std::string_view also) {
  std::string out;
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (c == '\\' || also.find(c) != std::string_view::npos) {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string quote_key(std::string_view key) {
  return "\"" + escaped(key, "\"") + "\"";
}

std::string printable(std::string_view text) {
  return escaped(text, "");
}

}  // namespace archive
