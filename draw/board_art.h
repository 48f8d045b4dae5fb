// Finds the board's seven pictures and its font among the loaded assets, once after loading.
#pragma once

#include <optional>

#include "archive/assets.h"
#include "draw/render.h"

namespace draw {

// The font of the board's one word ("FULL" after the credit meter's label): the first, the
// archive's small plain font, whose letters match the label's size.
inline constexpr int kWordsFontIndex = 0;

// Nothing when any picture or the font is missing (check_board_needs says which). The words'
// font may be missing: the word is then not drawn.
std::optional<BoardArt> find_board_art(const archive::Assets& assets);

}  // namespace draw
