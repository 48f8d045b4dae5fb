// The one voice that sounds cues: the cue playing, how far it has got, and the cut-off rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace sound {

// Plays at most one cue at a time, 8-bit unsigned mono. The caller keeps the samples alive
// (the cues live in the program's read-only data). Not thread-safe on its own: the sound
// player's lock guards it.
class CueVoice {
 public:
  // Starts `samples` from its first sample. Whatever was sounding stops at once, also when it is
  // the same cue: a request always starts from the beginning.
  void start(std::span<const uint8_t> samples);

  // Writes the next out.size() samples: the cue's while it lasts, then silence. Nothing loops.
  void fill(std::span<uint8_t> out);

  bool sounding() const { return position_ < samples_.size(); }
  size_t position() const { return position_; }

 private:
  std::span<const uint8_t> samples_;
  size_t position_ = 0;
};

}  // namespace sound
