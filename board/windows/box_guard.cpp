// Windows: the message box is the system's, in the game's own process; ending the process ends
// the box with it, so there is nothing to guard.
#include "board/box_guard.h"

namespace board {

BoxGuard::BoxGuard() = default;
BoxGuard::~BoxGuard() = default;

}  // namespace board
