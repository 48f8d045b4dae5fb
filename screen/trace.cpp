// Whether the trace is on: read once, at start-up.
#include "screen/trace.h"

#include <cstdlib>

namespace screen {

bool tracing() {
  static const bool on = std::getenv("FRUIT_MACHINE_TRACE") != nullptr;
  return on;
}

}  // namespace screen
