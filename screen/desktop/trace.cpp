// The desktop's trace: stderr, a line in one write.
#include "screen/trace.h"

#include <cstdio>

namespace screen {

void write_trace_line(const char* line, size_t size) {
  std::fwrite(line, 1, size, stderr);
  std::fflush(stderr);  // Windows' C runtime keeps an fwrite to stderr in its buffer
}

}  // namespace screen
