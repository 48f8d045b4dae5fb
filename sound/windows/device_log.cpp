// Windows' audio APIs write nothing to stderr of their own: nothing to silence.
#include "sound/device_log.h"

namespace sound {

void quiet_device_log() {}

}  // namespace sound
