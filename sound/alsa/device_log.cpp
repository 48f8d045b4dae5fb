// ALSA reports each device it fails to open on stderr in lines of its own; without a sound card
// the player would get a screenful. Its handler is replaced by one that says nothing.
#include "sound/device_log.h"

#include <alsa/asoundlib.h>

namespace sound {
namespace {

void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quiet_device_log() {
  snd_lib_error_set_handler(quiet_alsa);
}

}  // namespace sound
