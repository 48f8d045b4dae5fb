// The page's caption line and live region, filled by screen/browser/layout.js, which also sizes
// and places the canvas (the frames go into it by screen/browser/present.cpp).
#include "screen/page.h"

#include <emscripten.h>

namespace screen {
namespace {

// clang-format off
EM_JS(void, page_call, (const char* what, const char* text), {
  var f = Module[UTF8ToString(what)];
  if (typeof f === 'function') f(UTF8ToString(text));
});
// clang-format on

}  // namespace

void page_caption(const std::string& text) {
  page_call("fmCaption", text.c_str());
}

void page_announce(const std::string& text) {
  page_call("fmAnnounce", text.c_str());
}

bool page_lays_out_board() {
  return true;
}

bool page_shows_caption() {
  return true;
}

}  // namespace screen
