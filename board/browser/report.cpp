// Errors in the browser: the text on the page in place of the board (a message box would be a
// blocking alert), and on the console.
#include "board/report.h"

#include <emscripten.h>

#include <cstdio>

namespace board {
namespace {

// index.html holds the element; the canvas is hidden so the player never sees a blank board.
// clang-format off
EM_JS(void, show_error_on_page, (const char* text), {
  if (typeof Module.fmShowError === 'function') {
    Module.fmShowError(UTF8ToString(text));
  }
});
// clang-format on

}  // namespace

void report_error(const std::string& text) {
  std::fprintf(stderr, "fruit-machine: %s\n", text.c_str());
  show_error_on_page(text.c_str());
}

}  // namespace board
