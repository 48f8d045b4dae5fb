// Starting SDL's video on a screen the player can see.
#pragma once

#include <string>

namespace screen {

// Starts SDL's video subsystem. Without a screen SDL would fall back to a driver that shows
// nothing (its "offscreen" one); that counts as no display unless the user named a driver in
// SDL_VIDEODRIVER. False, with a message starting "no display: " in `error`, when there is
// none; the subsystem is then not left running.
bool open_display(std::string& error);

}  // namespace screen
