// The WAVE file of a made cue, byte by byte.
#include "sound/synth/cue_wave.h"

#include <string_view>

#include "sound/synth/cue_recipe.h"

namespace sound {
namespace {

void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v & 0xFF));
  b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

void put_tag(std::vector<uint8_t>& b, std::string_view tag) {
  b.insert(b.end(), tag.begin(), tag.end());
}

}  // namespace

std::vector<uint8_t> wave_file(std::span<const uint8_t> samples) {
  const auto data_size = static_cast<uint32_t>(samples.size());
  const uint32_t pad = data_size % 2;
  std::vector<uint8_t> b;
  b.reserve(44 + samples.size() + pad);
  put_tag(b, "RIFF");
  put32(b, 4 + (8 + 16) + (8 + data_size + pad));
  put_tag(b, "WAVE");
  put_tag(b, "fmt ");
  put32(b, 16);
  put16(b, 1);      // PCM
  put16(b, 1);      // mono
  put32(b, kRate);  // samples per second
  put32(b, kRate);  // bytes per second: one byte a sample
  put16(b, 1);      // block alignment
  put16(b, 8);      // bits per sample
  put_tag(b, "data");
  put32(b, data_size);
  b.insert(b.end(), samples.begin(), samples.end());
  if (pad != 0) {
    b.push_back(0);
  }
  return b;
}

}  // namespace sound
