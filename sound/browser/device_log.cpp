// The page's Web Audio writes nothing to stderr of its own: nothing to silence.
#include "sound/device_log.h"

namespace sound {

void quiet_device_log() {}

}  // namespace sound
