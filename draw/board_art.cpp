// Looks up the board's pictures by key and its font by index.
#include "draw/board_art.h"

namespace draw {

std::optional<BoardArt> find_board_art(const archive::Assets& assets) {
  BoardArt art{assets.image("23ok1.image"),  assets.image("1.image"),
               assets.image("-2.image"),     assets.image("-1.image"),
               assets.image("start4.image"), assets.image("big2.image"),
               assets.image("small2.image"), assets.font(archive::kBoardFontIndex),
               assets.font(kWordsFontIndex)};
  if (!art.background || !art.lamp || !art.odds || !art.double_up || !art.start_lit ||
      !art.big_lit || !art.small_lit || !art.font) {
    return std::nullopt;
  }
  return art;
}

}  // namespace draw
