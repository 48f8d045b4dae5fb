// The audio system's own error lines. Where it writes to stderr on its own (ALSA, once for
// every device it fails to open), those lines are silenced: the game says "no sound" once, in
// its own words. sound/<target>/device_log.cpp.
#pragma once

namespace sound {

// Called before the audio device is opened.
void quiet_device_log();

}  // namespace sound
