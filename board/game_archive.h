// The archive this run of the game reads, found from its working folder and its own folder.
#pragma once

#include "archive/archive_location.h"

namespace board {

// locate_archive with the working folder, the program's folder as SDL reports it, and where
// this platform's installed game keeps its archive (board/installed_archive.h).
archive::ArchiveLocation locate_game_archive();

}  // namespace board
