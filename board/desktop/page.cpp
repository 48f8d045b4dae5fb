// The desktop has no page: the window title shows the caption, and nothing is announced.
#include "board/page.h"

namespace board {

void page_caption(const std::string&) {}
void page_announce(const std::string&) {}

}  // namespace board
