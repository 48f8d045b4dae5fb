// Where an installed copy of the game keeps its archive, found from the program's own folder,
// and how messages name that place. board/posix/installed_archive.cpp (the install layout this
// build was configured with) and board/windows/installed_archive.cpp (beside the .exe, as the
// zip has it) hold what differs.
#pragma once

#include "archive/archive_location.h"

namespace archive {

InstalledArchivePlace installed_archive_place();

}  // namespace archive
