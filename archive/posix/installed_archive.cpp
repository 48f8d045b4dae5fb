// POSIX systems: the game is installed as the configured layout has it (a distribution's games/
// and share/games/fruit-machine/ under one prefix), the archive found from the program's folder.
#include "archive/installed_archive.h"

#include "install_layout.h"

namespace archive {

InstalledArchivePlace installed_archive_place() {
  return {kInstalledDataFromProgramDir, "an installed one at"};
}

}  // namespace archive
