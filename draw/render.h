// Draws the whole board from the machine state: background, meters, bets, lamp, indicators and
// the lit button under the pointer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "archive/bitmap_font.h"
#include "archive/image.h"
#include "draw/canvas.h"
#include "machine/state.h"

namespace draw {

// The pictures and the font the board draws with, looked up once after loading.
struct BoardArt {
  const archive::Image* background = nullptr;  // "23ok1.image"
  const archive::Image* lamp = nullptr;        // "1.image"
  const archive::Image* odds = nullptr;        // "-2.image"
  const archive::Image* double_up = nullptr;   // "-1.image"
  const archive::Image* start_lit = nullptr;   // "start4.image"
  const archive::Image* big_lit = nullptr;     // "big2.image"
  const archive::Image* small_lit = nullptr;   // "small2.image"
  const archive::BitmapFont* font = nullptr;   // the third font
  const archive::BitmapFont* words =
      nullptr;  // the first font, for the board's one word; may be absent
};

struct Point {
  int x, y;
};

inline constexpr uint32_t kTextColour = 0xFF2425FF;  // opaque red in alpha-blue-green-red order

// Top-left corner of each lamp 1..24 (index 0 is lamp 1), clockwise from the top row.
inline constexpr std::array<Point, 24> lamp_table{{
    {174, 90},  {224, 90},  {276, 90},  {326, 90},  {326, 142}, {326, 192}, {326, 244}, {326, 294},
    {326, 346}, {326, 398}, {276, 398}, {224, 398}, {174, 398}, {122, 398}, {71, 398},  {20, 398},
    {20, 346},  {20, 294},  {20, 244},  {20, 192},  {20, 142},  {20, 90},   {71, 90},   {122, 90},
}};

inline constexpr Point credit_meter{232, 56};
inline constexpr Point win_meter{66, 56};
inline constexpr std::array<int, 8> bet_text_x{18, 64, 112, 159, 206, 253, 300, 347};
inline constexpr int bet_text_y = 523;
inline constexpr std::array<int, 3> odds_a_x{74, 121, 167};  // phase 1, 2, 3
inline constexpr std::array<int, 3> odds_b_x{309, 261, 215};
inline constexpr int odds_y = 454;
inline constexpr Point double_up_small{123, 285};  // position 1
inline constexpr Point double_up_big{244, 285};    // position 2
// When no stake can be taken, this word follows the board's own "CREDIT" label above the meter.
inline constexpr std::string_view kCreditFullWord = "FULL";
inline constexpr Point credit_full_word{318, 37};

// `value` in decimal, filled on the left with spaces to `width`; never cut.
std::string pad_number(int32_t value, int width);

// One whole board, on a canvas already cleared for this frame.
void AsphyreDevice1Render(Canvas& canvas, const BoardArt& art, const machine::MachineState& s);

// The lit lamp, the two odds indicators and the double-up indicator.
void Demo(Canvas& canvas, const BoardArt& art, const machine::MachineState& s);

}  // namespace draw
