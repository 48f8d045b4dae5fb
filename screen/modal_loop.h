// The timers' ticks while the window system runs a loop of its own on the game's thread: on
// Windows, holding the title bar (the move and size loop) or opening the window menu keeps the
// thread inside the system until it ends, and the game's loop does not run meanwhile. The lamp
// run must go on; the frame may wait. screen/windows/modal_loop.cpp delivers the ticks from
// inside such a loop; screen/posix/modal_loop.cpp has no such loop to care for.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace screen {

// Delivers the ticks due now and returns in how many microseconds the next one is due, if any.
using TickDelivery = std::function<std::optional<int64_t>()>;

// While it lives, `deliver` is called inside the system's own loops of `window` when the ticks
// fall due. Destroy it before the window.
class ModalLoopTicks {
 public:
  ModalLoopTicks(SDL_Window* window, TickDelivery deliver);
  ~ModalLoopTicks();
  ModalLoopTicks(const ModalLoopTicks&) = delete;
  ModalLoopTicks& operator=(const ModalLoopTicks&) = delete;

 private:
  [[maybe_unused]] SDL_Window* window_;  // the Windows loop's; posix has none to watch
};

}  // namespace screen
