// The board's drawing order: background, meters, bets, Demo, then the lit button.
#include "draw/render.h"

#include <string>

#include "machine/amounts.h"
#include "machine/regions.h"

namespace draw {

std::string pad_number(int32_t value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) {
    digits.insert(0, size_t(width) - digits.size(), ' ');
  }
  return digits;
}

namespace {

bool has_every_glyph(const archive::BitmapFont& font, std::string_view text) {
  for (char c : text) {
    if (!font.glyph(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return true;
}

}  // namespace

void AsphyreDevice1Render(Canvas& canvas, const BoardArt& art, const machine::MachineState& s) {
  canvas.draw(*art.background, 0, 0, Effect::opaque);
  canvas.draw_text(*art.font, pad_number(s.credits, 6), credit_meter.x, credit_meter.y,
                   kTextColour);
  canvas.draw_text(*art.font, pad_number(s.win, 6), win_meter.x, win_meter.y, kTextColour);
  // The credits are too near the top of the meter for any stake's win to fit, so every bet is
  // refused: the label over the meter then reads "CREDIT FULL". Drawn only with a words' font
  // that has every letter of it; the board needs nothing else of that font.
  if (machine::credit_full(s) && art.words && has_every_glyph(*art.words, kCreditFullWord)) {
    canvas.draw_text(*art.words, kCreditFullWord, credit_full_word.x, credit_full_word.y,
                     kTextColour);
  }
  for (int k = 0; k < machine::kSlots; ++k) {
    canvas.draw_text(*art.font, pad_number(s.bets[k], 2), bet_text_x[k], bet_text_y, kTextColour);
  }
  Demo(canvas, art, s);
  // Three independent tests; the regions do not overlap, so at most one button lights. They look
  // only at the recorded pointer, not at whether a press would do anything now.
  if (machine::start_button.contains(s.mouse_x, s.mouse_y)) {
    canvas.draw(*art.start_lit, 265, 555, Effect::opaque);
  }
  if (machine::big_button.contains(s.mouse_x, s.mouse_y)) {
    canvas.draw(*art.big_lit, 24, 559, Effect::opaque);
  }
  if (machine::small_button.contains(s.mouse_x, s.mouse_y)) {
    canvas.draw(*art.small_lit, 89, 559, Effect::opaque);
  }
}

void Demo(Canvas& canvas, const BoardArt& art, const machine::MachineState& s) {
  if (s.lamp_pos >= 1 && s.lamp_pos <= machine::kLamps) {
    const Point p = lamp_table[s.lamp_pos - 1];
    canvas.draw(*art.lamp, p.x, p.y, Effect::lighten);
  }
  // The phase that puts the left indicator at 74, 121, 167 is the one that pays odds 40, 30, 20;
  // the right one moves the other way, over 10, 20, 15.
  if (s.odds_phase_a >= 1 && s.odds_phase_a <= 3) {
    canvas.draw(*art.odds, odds_a_x[s.odds_phase_a - 1], odds_y, Effect::lighten);
  }
  if (s.odds_phase_b >= 1 && s.odds_phase_b <= 3) {
    canvas.draw(*art.odds, odds_b_x[s.odds_phase_b - 1], odds_y, Effect::lighten);
  }
  if (s.bigsmall_pos == 1) {
    canvas.draw(*art.double_up, double_up_small.x, double_up_small.y, Effect::lighten);
  } else if (s.bigsmall_pos == 2) {
    canvas.draw(*art.double_up, double_up_big.x, double_up_big.y, Effect::lighten);
  }
}

}  // namespace draw
