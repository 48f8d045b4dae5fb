// Software canvas: clipping, the colour tint and the opaque, lighten and alpha effects. The row
// loops work on four pixels at a time with SSE2 and give exactly what draw/pixel_ops.h gives.
#include "draw/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "draw/pixel_ops.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace draw {
namespace {

#if defined(__SSE2__)

// x / 255 rounded to nearest on eight 16-bit lanes, for x up to 255 * 255:
// (t + (t >> 8)) >> 8 with t = x + 128 (the tests check every value the effects meet).
inline __m128i div255(__m128i x) {
  const __m128i t = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// mul8 on eight 16-bit lanes.
inline __m128i mul8x8(__m128i x, __m128i y) {
  return div255(_mm_mullo_epi16(x, y));
}

// The four pixels of `s` tinted by the colour `c16` (its four channels twice, in 16-bit lanes).
// `c` is the colour itself. Glyphs are white: with an opaque colour, white pixels take the
// colour's red, green and blue and keep their own alpha, exactly as the products give.
inline __m128i tint4(__m128i s, __m128i c16, uint32_t c) {
  const __m128i alpha_mask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  if ((c >> 24) == 0xFF) {
    const __m128i white = _mm_cmpeq_epi32(_mm_or_si128(s, alpha_mask), _mm_set1_epi32(-1));
    if (_mm_movemask_epi8(white) == 0xFFFF) {
      return _mm_or_si128(_mm_and_si128(s, alpha_mask),
                          _mm_set1_epi32(static_cast<int>(c & 0x00FFFFFFu)));
    }
  }
  const __m128i zero = _mm_setzero_si128();
  const __m128i lo = mul8x8(_mm_unpacklo_epi8(s, zero), c16);
  const __m128i hi = mul8x8(_mm_unpackhi_epi8(s, zero), c16);
  return _mm_packus_epi16(lo, hi);
}

// Two pixels in 16-bit lanes blended over two frame pixels, the sum rounded once as in
// pixel::blend (s * a + d * (255 - a) is at most 255 * 255: it fits a 16-bit lane).
inline __m128i blend2(__m128i s, __m128i d) {
  const __m128i a =
      _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  const __m128i na = _mm_sub_epi16(_mm_set1_epi16(255), a);
  return div255(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, na)));
}

inline __m128i colour16(uint32_t colour) {
  return _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), _mm_setzero_si128());
}

inline bool all_transparent(__m128i s) {
  const __m128i alpha = _mm_srli_epi32(s, 24);
  return _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF;
}

// Four source pixels (already tinted) onto four frame pixels.
struct Lighten4 {
  static __m128i apply(__m128i s, __m128i d) {
    const __m128i skip = _mm_cmpeq_epi32(_mm_srli_epi32(s, 24), _mm_setzero_si128());
    const __m128i lit = _mm_max_epu8(s, d);
    return _mm_or_si128(_mm_and_si128(skip, d), _mm_andnot_si128(skip, lit));
  }
};

// A source alpha of 0 blends to the frame pixel unchanged, so the alpha test needs no mask here.
struct Alpha4 {
  static __m128i apply(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = blend2(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi = blend2(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    return _mm_packus_epi16(lo, hi);
  }
};

// Blends a row four pixels at a time and returns how many pixels it did. When `spare` says that
// at least three more pixels are readable after the row in both the picture and the frame, the
// last one to three pixels are done too: the group reads past the row but writes back only the
// row's own pixels.
template <class Op>
int row_blend(const uint32_t* src, uint32_t* dst, int n, uint32_t colour, bool spare) {
  const bool plain = colour == kWhite;
  const __m128i c16 = colour16(colour);
  auto group = [&](int i, __m128i keep) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    if (!plain) {
      s = tint4(s, c16, colour);
    }
    s = _mm_andnot_si128(keep, s);  // pixels past the row count as transparent
    if (all_transparent(s)) {
      return;
    }
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), Op::apply(s, d));
  };
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    group(i, _mm_setzero_si128());
  }
  if (i < n && spare) {
    // Lanes at or past the row's end: their source becomes transparent, which every blending
    // effect leaves untouched, so the frame pixels there are written back as they were.
    const int left = n - i;
    const __m128i lane = _mm_set_epi32(3, 2, 1, 0);
    group(i, _mm_cmpgt_epi32(lane, _mm_set1_epi32(left - 1)));
    i = n;
  }
  return i;
}

int row_lighten(const uint32_t* src, uint32_t* dst, int n, uint32_t colour, bool spare) {
  return row_blend<Lighten4>(src, dst, n, colour, spare);
}

int row_alpha(const uint32_t* src, uint32_t* dst, int n, uint32_t colour, bool spare) {
  return row_blend<Alpha4>(src, dst, n, colour, spare);
}

#else

int row_lighten(const uint32_t*, uint32_t*, int, uint32_t, bool) {
  return 0;
}
int row_alpha(const uint32_t*, uint32_t*, int, uint32_t, bool) {
  return 0;
}

#endif

// The pixels the vector loop left (all of them without SSE2), one at a time.
void row_rest(const uint32_t* src, uint32_t* dst, int from, int n, Effect effect, uint32_t colour) {
  for (int i = from; i < n; ++i) {
    // A transparent source pixel stays transparent under any tint: blending skips it.
    if (effect != Effect::opaque && (src[i] >> 24) == 0) {
      continue;
    }
    const uint32_t s = colour == kWhite ? src[i] : pixel::tint(src[i], colour);
    switch (effect) {
      case Effect::opaque:
        dst[i] = s;
        break;
      case Effect::lighten:
        dst[i] = pixel::apply_lighten(s, dst[i]);
        break;
      case Effect::alpha:
        dst[i] = pixel::apply_alpha(s, dst[i]);
        break;
    }
  }
}

}  // namespace

Canvas::Canvas() : frame_(size_t{kFrameWidth} * kFrameHeight, 0) {}

void Canvas::clear(uint32_t colour) {
  clear_pending_ = true;
  clear_colour_ = colour;
}

void Canvas::settle_clear() {
  if (clear_pending_) {
    std::fill(frame_.begin(), frame_.end(), clear_colour_);
    clear_pending_ = false;
  }
}

const uint32_t* Canvas::pixels() {
  settle_clear();
  return frame_.data();
}

void Canvas::draw(const archive::Image& image, int x, int y, Effect effect, uint32_t colour) {
  const int x0 = std::max(x, 0);
  const int y0 = std::max(y, 0);
  const int x1 = std::min(x + image.width, kFrameWidth);
  const int y1 = std::min(y + image.height, kFrameHeight);
  if (x0 >= x1 || y0 >= y1) {
    return;
  }
  const bool plain = colour == kWhite;
  // A picture that covers the whole frame opaquely makes a pending clear pointless.
  if (effect == Effect::opaque && plain && x0 == 0 && y0 == 0 && x1 == kFrameWidth &&
      y1 == kFrameHeight) {
    clear_pending_ = false;
  }
  settle_clear();
  const int n = x1 - x0;
  for (int row = y0; row < y1; ++row) {
    const uint32_t* src = &image.pixels[size_t(row - y) * image.width + (x0 - x)];
    uint32_t* dst = &frame_[size_t(row) * kFrameWidth + x0];
    // Room for a four-pixel group to read up to three pixels past this row, in both buffers.
    const bool spare = (src - image.pixels.data()) + n + 3 <= std::ptrdiff_t(image.pixels.size()) &&
                       (dst - frame_.data()) + n + 3 <= std::ptrdiff_t(frame_.size());
    int done = 0;
    if (effect == Effect::opaque && plain) {
      std::memcpy(dst, src, size_t(n) * 4);
      done = n;
    } else if (effect == Effect::lighten) {
      done = row_lighten(src, dst, n, colour, spare);
    } else if (effect == Effect::alpha) {
      done = row_alpha(src, dst, n, colour, spare);
    }
    row_rest(src, dst, done, n, effect, colour);
  }
}

void Canvas::draw_text(const archive::BitmapFont& font, std::string_view text, double x, double y,
                       uint32_t colour) {
  double pen = x;
  const int top = static_cast<int>(std::floor(y));
  for (char ch : text) {
    const archive::Glyph* g = font.glyph(static_cast<unsigned char>(ch));
    if (g == nullptr) {
      continue;  // the board's font is checked at load for every character it writes
    }
    draw(g->picture, static_cast<int>(std::floor(pen)), top, Effect::alpha, colour);
    pen += g->advance + font.spacing;
  }
}

}  // namespace draw
