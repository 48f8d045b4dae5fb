// The page has no window frame: the canvas sits in the page, which the browser frames.
#include "board/window_frame.h"

namespace board {

void ask_for_dialog_frame(SDL_Window*) {}

}  // namespace board
