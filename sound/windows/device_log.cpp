// Windows' audio APIs write nothing to stderr of their own: nothing to silence.
#include "sound/device_log.h"

namespace board {

void quiet_device_log() {}

}  // namespace board
