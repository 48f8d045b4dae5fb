// The window's frame as the window manager draws it: a title bar with a close button only, no
// resizing, minimising, maximising or full screen. Each windowing system asks for it its own way.
#pragma once

#include <SDL.h>

namespace board {

// Asks the window manager for that frame, and keeps the window out of the states the frame
// refuses should the manager offer them anyway. Does nothing where the system has no way to ask.
void ask_for_dialog_frame(SDL_Window* window);

}  // namespace board
