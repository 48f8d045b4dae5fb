// Setting a message in the built-in font.
#include "draw/message_text.h"

#include <algorithm>
#include <cstddef>

#include "archive/image.h"
#include "draw/text_wrap.h"

namespace draw {
namespace {

// Sets a message as black glyphs on a white page just large enough for it. compose_message wraps
// the text with text_width as its measure, adds a blank line and the hint, sizes the page from the
// widest line, then draws each line into it. Measuring and drawing pick glyphs and advance the pen
// alike, so the measured width matches where the pen ends.
constexpr int kMargin = 16;
constexpr int kLineGap = 3;
constexpr uint32_t kPaper = 0xFFFFFFFF;

const archive::Glyph* glyph_for(const archive::BitmapFont& font, char c) {
  const archive::Glyph* g = font.glyph(static_cast<unsigned char>(c));
  // Still null when the font has no "?" either; both callers then skip the character without
  // moving the pen.
  return g ? g : font.glyph('?');
}

}  // namespace

int text_width(const archive::BitmapFont& font, std::string_view text) {
  int w = 0;
  for (char c : text) {
    if (const archive::Glyph* g = glyph_for(font, c)) {
      w += g->advance + font.spacing;
    }
  }
  return w;
}

void draw_text(std::vector<uint32_t>& frame, int frame_w, int frame_h,
               const archive::BitmapFont& font, std::string_view text, int x, int y) {
  for (char c : text) {
    const archive::Glyph* g = glyph_for(font, c);
    if (!g) {
      continue;
    }
    const archive::Image& p = g->picture;
    for (int gy = 0; gy < p.height; ++gy) {
      for (int gx = 0; gx < p.width; ++gx) {
        int fx = x + gx;
        int fy = y + gy;
        if (fx < 0 || fy < 0 || fx >= frame_w || fy >= frame_h) {
          continue;
        }
        auto cover = static_cast<uint8_t>(p.pixels[std::size_t(gy) * p.width + gx] >> 24);
        auto level = static_cast<uint8_t>(255 - cover);
        uint32_t& px = frame[std::size_t(fy) * frame_w + fx];
        uint8_t old = static_cast<uint8_t>(px);
        // Keeping the darker value lets overlapping glyph boxes leave earlier ink alone: coverage
        // 200 gives level 55, which darkens paper at 255 but leaves a pixel at 30. Coverage 0
        // gives 255 and changes nothing.
        uint8_t v = std::min(old, level);
        px = archive::abgr(0xFF, v, v, v);
      }
    }
    x += g->advance + font.spacing;
  }
}

MessagePage compose_message(const archive::BitmapFont& font, std::string_view text,
                            std::string_view hint, int screen_w, int screen_h) {
  const int line_h = font.height + kLineGap;
  const int max_text_w = std::max(100, screen_w * 3 / 4 - 2 * kMargin);
  auto measure = [&font](std::string_view s) { return text_width(font, s); };
  std::vector<std::string> lines = wrap_text(text, max_text_w, measure);
  // Two lines are held back for the blank line and the hint. With screen_h 600 and line_h 16: (450
  // - 32) / 16 = 26, less 2 leaves 24.
  const int max_lines = std::max(1, (screen_h * 3 / 4 - 2 * kMargin) / line_h - 2);
  if (static_cast<int>(lines.size()) > max_lines) {
    lines.resize(static_cast<std::size_t>(max_lines));
    // Replaces the last kept line, so the count stays at max_lines.
    lines.back() = "...";
  }
  lines.push_back("");
  lines.emplace_back(hint);
  int text_w = 0;
  for (const std::string& line : lines) {
    text_w = std::max(text_w, measure(line));
  }
  MessagePage page;
  page.width = text_w + 2 * kMargin;
  page.height = static_cast<int>(lines.size()) * line_h + 2 * kMargin;
  page.pixels.assign(std::size_t(page.width) * std::size_t(page.height), kPaper);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    draw_text(page.pixels, page.width, page.height, font, lines[i], kMargin,
              kMargin + static_cast<int>(i) * line_h);
  }
  return page;
}

}  // namespace draw
