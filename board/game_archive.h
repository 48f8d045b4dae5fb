// The archive this run of the game reads, found from its working folder and its own folder.
#pragma once

#include "archive/archive_location.h"

namespace board {

// locate_archive with the working folder, the program's folder as SDL reports it, and the
// install layout this build was configured with.
ArchiveLocation locate_game_archive();

}  // namespace board
