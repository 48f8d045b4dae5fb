// Windows: the window is created fixed-size, which is all SDL itself asks of the frame.
#include "board/window_frame.h"

namespace board {

void ask_for_dialog_frame(SDL_Window*) {}

}  // namespace board
