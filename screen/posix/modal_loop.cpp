// POSIX systems (X11, Wayland, the browser): moving the window never holds the game's thread,
// so the loop itself delivers every tick.
#include "screen/modal_loop.h"

namespace screen {

ModalLoopTicks::ModalLoopTicks(SDL_Window* window, TickDelivery) : window_(window) {}

ModalLoopTicks::~ModalLoopTicks() = default;

}  // namespace screen
