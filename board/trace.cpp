// Whether the trace is on: read once, at start-up.
#include "board/trace.h"

#include <cstdlib>

namespace board {

bool tracing() {
  static const bool on = std::getenv("FRUIT_MACHINE_TRACE") != nullptr;
  return on;
}

}  // namespace board
