// Which "res.asdb" the game reads: the working folder's when there is one, else the installed
// one found from the program's own folder (beside it on Windows, in the install layout's data
// folder elsewhere), else the working folder's (then made there, empty, as a marker of where
// the game looked).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace archive {

inline constexpr std::string_view kArchiveName = "res.asdb";

// Where an installed game's archive is, relative to the program's folder, and how a message
// names that place before its path ("an installed one at", "one beside the program at").
struct InstalledArchivePlace {
  std::string_view data_from_program_dir;
  std::string_view named_as;
};

struct ArchiveLocation {
  std::filesystem::path path;  // the archive to open
  // `path` is the installed archive: it is only read, and never made when it has gone.
  bool installed = false;
  // Neither place had an archive; `path` is the working folder's.
  bool neither = false;
  // Where the installed archive is or would be; empty when the program's folder is unknown.
  std::filesystem::path installed_path;
  std::string_view installed_named_as = "an installed one at";

  // With `neither`: what to add to the message about the archive at `path`, saying where the
  // installed one should have been. Empty otherwise.
  std::string missing_note() const;
};

// The decision, on the file system as it stands. Anything named "res.asdb" in `work_dir`
// counts, a folder or a dangling link included, so that a broken archive there is reported
// rather than passed over; so does one whose presence cannot be told (a folder that may not be
// searched). `program_dir` is the running program's folder (nothing when it cannot be told);
// `installed` leads from it to the folder of the installed archive. Nothing is made anywhere.
ArchiveLocation locate_archive(const std::filesystem::path& work_dir,
                               const std::optional<std::filesystem::path>& program_dir,
                               const InstalledArchivePlace& installed);

}  // namespace archive
