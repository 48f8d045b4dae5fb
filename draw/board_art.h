// Finds the board's seven pictures and its font among the loaded assets, once after loading.
#pragma once

#include <optional>

#include "archive/assets.h"
#include "draw/render.h"

namespace board {

// Nothing when any picture or the font is missing (check_board_needs says which).
std::optional<BoardArt> find_board_art(const Assets& assets);

}  // namespace board
