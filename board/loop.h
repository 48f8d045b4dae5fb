// Start-up and the event loop of the game: one thread delivering pointer events, the two
// timers' ticks and frames.
#pragma once

namespace board {

// Runs the game with "res.asdb" from the working folder, or else the installed one (see
// locate_archive); returns the exit status.
int run_game();

}  // namespace board
