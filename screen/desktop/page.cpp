// The desktop has no page: the window title shows the caption, nothing is announced, and the
// program fits its window to the screen itself.
#include "screen/page.h"

namespace screen {

void page_caption(const std::string&) {}
void page_announce(const std::string&) {}

bool page_lays_out_board() {
  return false;
}

bool page_shows_caption() {
  return false;
}

}  // namespace screen
