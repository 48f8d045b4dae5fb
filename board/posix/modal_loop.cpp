// POSIX systems (X11, Wayland, the browser): moving the window never holds the game's thread,
// so the loop itself delivers every tick.
#include "board/modal_loop.h"

namespace board {

ModalLoopTicks::ModalLoopTicks(SDL_Window* window, TickDelivery) : window_(window) {}

ModalLoopTicks::~ModalLoopTicks() = default;

}  // namespace board
