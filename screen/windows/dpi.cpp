// Windows: the program declares itself DPI aware (its manifest, assets/windows/), so Windows
// does not stretch a small window into a blurred one; the window is made as large as the
// display's scale asks, and the frame is scaled into it (screen/window.cpp).
#include "screen/dpi.h"

#include <windows.h>

namespace screen {

double display_scale() {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) {
    return 1.0;
  }
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  // 96 dots an inch is 100 %; below that the board is not made smaller than its pixels.
  return dpi > 96 ? dpi / 96.0 : 1.0;
}

}  // namespace screen
