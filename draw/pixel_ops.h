// The three effects for one pixel, in plain integer arithmetic. The canvas's row loops must give
// exactly these results; the tests hold the two against each other.
#pragma once

#include <algorithm>
#include <cstdint>

namespace draw::pixel {

// x * y / 255 rounded to nearest, for 8-bit x and y.
inline uint32_t mul8(uint32_t x, uint32_t y) {
  const uint32_t t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

// Each channel, alpha included, multiplied by the draw colour's.
inline uint32_t tint(uint32_t p, uint32_t c) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    out |= mul8((p >> shift) & 0xFF, (c >> shift) & 0xFF) << shift;
  }
  return out;
}

inline uint32_t lighten(uint32_t s, uint32_t d) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    out |= std::max((s >> shift) & 0xFF, (d >> shift) & 0xFF) << shift;
  }
  return out;
}

// source * a + frame * (1 - a) for every channel, the whole sum rounded once to nearest:
// (s * a + d * (255 - a) + 127) / 255. Rounding the two products apart would be off by one for
// some pixels.
inline uint32_t blend(uint32_t s, uint32_t d) {
  const uint32_t a = s >> 24;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t sum = ((s >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * (255 - a);
    out |= (sum + 127) / 255 << shift;
  }
  return out;
}

// One source pixel (already tinted) onto one frame pixel with a blending effect; alpha 0 writes
// nothing.
inline uint32_t apply_lighten(uint32_t s, uint32_t d) {
  return (s >> 24) == 0 ? d : lighten(s, d);
}
inline uint32_t apply_alpha(uint32_t s, uint32_t d) {
  return (s >> 24) == 0 ? d : blend(s, d);
}

}  // namespace draw::pixel
