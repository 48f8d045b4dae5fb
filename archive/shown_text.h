// Names and keys as messages and listings show them: on one line, never driving the terminal.
#pragma once

#include <string>
#include <string_view>

namespace archive {

// A key in double quotes for messages, with quotes, backslashes and control bytes escaped.
std::string quote_key(std::string_view key);

// `text` with backslashes and control bytes (newline, escape, ...) escaped as \\ and \xNN, so
// that a path or key printed in a message or a listing cannot break its line or drive the
// terminal.
std::string printable(std::string_view text);

}  // namespace archive
