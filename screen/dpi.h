// The desktop's scale for this program's window, where the program scales its frame itself.
// screen/posix/dpi.cpp and screen/windows/dpi.cpp hold what differs.
#pragma once

namespace screen {

// Device pixels per board pixel to size the window with: 1 where the desktop scales windows
// itself (X11, Wayland: SDL then reports the larger surface and the frame is stretched into
// it), the display's own scale on Windows, where the program declares itself DPI aware.
double display_scale();

}  // namespace screen
