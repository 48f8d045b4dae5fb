// The cue voice: cut-off on every request, silence after the end.
#include "sound/cue_voice.h"

#include <algorithm>

#include "sound/cues.h"

namespace sound {

void CueVoice::start(std::span<const uint8_t> samples) {
  samples_ = samples;
  position_ = 0;
}

void CueVoice::fill(std::span<uint8_t> out) {
  const size_t left = samples_.size() - position_;
  const size_t n = std::min(left, out.size());
  std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(position_), n, out.begin());
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), kCueSilence);
  position_ += n;
}

}  // namespace sound
