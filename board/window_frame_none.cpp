// The dialog frame where no X11 is built in: the window is created fixed-size, which is all SDL
// itself can ask for.
#include "board/window_frame.h"

namespace board {

void ask_for_dialog_frame(SDL_Window*) {}

}  // namespace board
