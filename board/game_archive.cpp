// The working folder and the program's own folder of this run, for locate_archive.
#include "board/game_archive.h"

#include <SDL.h>

#include <optional>
#include <system_error>

#include "archive/installed_archive.h"

namespace board {

archive::ArchiveLocation locate_game_archive() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path work = fs::current_path(ec);  // left empty when gone: "res.asdb" as it stands
  std::optional<fs::path> program_dir;
  // SDL asks the system for the running program's file (/proc/self/exe on Linux), not argv[0].
  if (char* base = SDL_GetBasePath()) {
    program_dir = fs::path(reinterpret_cast<const char8_t*>(base));  // SDL's text is UTF-8
    SDL_free(base);
  }
  return archive::locate_archive(work, program_dir, archive::installed_archive_place());
}

}  // namespace board
