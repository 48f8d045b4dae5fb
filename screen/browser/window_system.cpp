// The page: the canvas is the display, and the browser frames the page; nothing to add.
#include "screen/window_system.h"

namespace screen {

void choose_video_drivers() {}

std::string why_no_display() {
  return "";
}

bool display_answers() {
  return false;
}

void watch_display() {}

void ask_for_dialog_frame(SDL_Window*) {}

}  // namespace screen
