// Windows: the desktop is always there and stays under a running program; nothing to add.
#include "board/display_system.h"

namespace board {

void choose_video_drivers() {}

std::string why_no_display() {
  return "";
}

bool display_answers() {
  return false;
}

void watch_display() {}

}  // namespace board
