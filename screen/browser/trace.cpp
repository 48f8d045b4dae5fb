// The page's trace: each line handed to the page's console writer whole (index.html gathers
// them), not a byte at a time through the C library's stderr, which on a lamp run's fastest ticks
// was a tenth of the tick's work.
#include "screen/trace.h"

#include <emscripten.h>

namespace screen {
namespace {

// clang-format off
EM_JS(void, page_trace, (const char* line, int size), {
  (Module['printErr'] || console.error)(UTF8ToString(line, size));
});
// clang-format on

}  // namespace

void write_trace_line(const char* line, size_t size) {
  // The console takes lines without their newline.
  page_trace(line, static_cast<int>(size > 0 ? size - 1 : 0));
}

}  // namespace screen
