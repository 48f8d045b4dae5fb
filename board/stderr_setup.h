// The game's stderr made ready before anything is written to it. board/<platform>/stderr.cpp.
#pragma once

namespace board {

// Called first thing in main.
void prepare_stderr();

}  // namespace board
