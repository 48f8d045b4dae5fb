// The trace of FRUIT_MACHINE_TRACE: the form's events, ticks and cue requests on stderr, one a
// line, for the window tests and for anyone chasing a fault.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>

namespace screen {

// Whether FRUIT_MACHINE_TRACE was set when the program started.
bool tracing();

// Writes one line, `size` bytes ending in its newline, where the trace goes: stderr on the
// desktop, the console on the page.
void write_trace_line(const char* line, size_t size);

// One write a line: the audio thread traces too, and its lines must not land inside ours.
template <class... Args>
void trace(const char* format, Args... args) {
  if (tracing()) {
    // A bare line is not a format: Debian's builds refuse a non-literal format without arguments.
    char line[512];
    int n = 0;
    if constexpr (sizeof...(Args) == 0) {
      n = std::snprintf(line, sizeof line - 1, "%s", format);
    } else {
      n = std::snprintf(line, sizeof line - 1, format, args...);
    }
    const size_t len = std::min(static_cast<size_t>(std::max(n, 0)), sizeof line - 2);
    line[len] = '\n';
    write_trace_line(line, len + 1);
  }
}

}  // namespace screen
