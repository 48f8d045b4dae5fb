// The WAVE file of a made cue: the one shape sound/cues.h reads, written by mkcues for the
// desktop and by the page for each cue it makes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace sound {

// A RIFF WAVE file of `samples`: PCM, mono, kRate samples a second, 8-bit unsigned, with exactly
// the "fmt " and "data" chunks (and the pad byte after odd-length data).
std::vector<uint8_t> wave_file(std::span<const uint8_t> samples);

}  // namespace sound
