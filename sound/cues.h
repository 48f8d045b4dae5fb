// The sound cues: finding one by name, and reading its WAVE file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sound {

inline constexpr uint32_t kCueRate = 44100;
inline constexpr uint8_t kCueSilence = 128;  // 8-bit unsigned PCM: 128 is the zero line

// The WAVE file bytes of the cue "R_1" .. "R_21"; an empty span for any other name, and for a
// cue that has not been made yet (the page makes its cues after the board shows).
std::span<const uint8_t> find_cue(std::string_view name);

// The WAVE file of our own short beep, played for a name that is not in the set (empty until it
// has been made).
std::span<const uint8_t> default_cue();

struct Pcm8 {
  std::span<const uint8_t> samples;  // one unsigned byte a sample, mono, kCueRate a second
};

// Reads a WAVE file of exactly the cues' shape: "RIFF" .. "WAVE", a 16-byte "fmt " chunk of PCM,
// mono, 44100 samples and bytes a second, block alignment 1, 8 bits, then a "data" chunk, the pad
// byte when the data is odd in length, and nothing after it. Anything else gives no result and
// says why in `error`.
std::optional<Pcm8> parse_wave(std::span<const uint8_t> bytes, std::string& error);

// Which of kCueFiles plays for a request by name: the cue's own, or the default beep when the
// name is not in the set or its file is unreadable; none (silence) while that file is not there
// yet (the page makes its cues after the board shows).
std::optional<size_t> cue_to_play(std::string_view name);

// The samples to play for a request by name: the cue's, or the default cue's when the name is
// not in the set or its file is unreadable; none (silence) while the file is not there yet.
std::span<const uint8_t> cue_samples(std::string_view name);

}  // namespace sound
