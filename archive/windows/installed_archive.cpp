// Windows: the game is unpacked from its zip anywhere, and its archive is the res.asdb beside
// fruit-machine.exe, whatever folder a shortcut or the Run box starts it in.
#include "archive/installed_archive.h"

namespace archive {

InstalledArchivePlace installed_archive_place() {
  return {".", "one beside the program at"};
}

}  // namespace archive
