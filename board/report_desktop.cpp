// Errors on the desktop: stderr and a message box.
#include <SDL.h>

#include <cstdio>

#include "board/window.h"

namespace board {

void report_error(const std::string& text) {
  std::fprintf(stderr, "fruit-machine: %s\n", text.c_str());
  // Without a display the box cannot show; stderr has said it already.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "fruit-machine", text.c_str(), nullptr);
}

}  // namespace board
