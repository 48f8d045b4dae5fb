// The desktop's player: SDL's audio device, filled from SDL's own audio thread, which sleeps
// through silence.
#include "sound/sound.h"

namespace sound {

std::unique_ptr<CuePlayer> open_cue_player() {
  return std::make_unique<SdlSound>();
}

}  // namespace sound
