// The eleven button regions of the board: the one table every pointer rule and the drawing use.
#pragma once

#include <array>

namespace machine {

// Open rectangle: a point is inside when left < x < right and top < y < bottom.
struct Region {
  int left, top, right, bottom;
  constexpr bool contains(int x, int y) const {
    return left < x && x < right && top < y && y < bottom;
  }
};

inline constexpr Region start_button{267, 555, 374, 588};
inline constexpr Region big_button{24, 559, 83, 587};
inline constexpr Region small_button{89, 559, 144, 587};
inline constexpr std::array<Region, 8> bet_button{{
    {14, 492, 55, 546},
    {61, 492, 101, 546},
    {109, 492, 149, 546},
    {155, 492, 197, 546},
    {203, 492, 243, 546},
    {249, 492, 289, 546},
    {297, 492, 337, 546},
    {344, 492, 384, 546},
}};

// The slot 1..8 whose bet button holds (x, y), or 0 when none does.
constexpr int bet_slot_at(int x, int y) {
  for (int k = 0; k < 8; ++k) {
    if (bet_button[k].contains(x, y)) {
      return k + 1;
    }
  }
  return 0;
}

// True over any of the eleven regions: where the hand cursor shows.
constexpr bool any_button_at(int x, int y) {
  return start_button.contains(x, y) || big_button.contains(x, y) ||
         small_button.contains(x, y) || bet_slot_at(x, y) != 0;
}

}  // namespace machine
