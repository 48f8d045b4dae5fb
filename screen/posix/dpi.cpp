// Desktops on POSIX systems scale the whole window themselves; the window is asked for in
// board pixels.
#include "screen/dpi.h"

namespace screen {

double display_scale() {
  return 1.0;
}

}  // namespace screen
