// The choice between the working folder's archive and the installed one.
#include "archive/archive_location.h"

#include <system_error>

#include "archive/archive.h"
#include "archive/paths.h"

namespace archive {
namespace {

namespace fs = std::filesystem;

// Something is there, or we cannot tell that nothing is: either way that is the one to report.
bool present(const fs::file_status& st, const std::error_code& ec) {
  return !ec || st.type() != fs::file_type::not_found;
}

}  // namespace

ArchiveLocation locate_archive(const fs::path& work_dir, const std::optional<fs::path>& program_dir,
                               const InstalledArchivePlace& installed) {
  ArchiveLocation at;
  at.path = work_dir / kArchiveName;
  at.installed_named_as = installed.named_as;
  if (program_dir && !program_dir->empty()) {
    at.installed_path =
        (*program_dir / installed.data_from_program_dir / kArchiveName).lexically_normal();
  }
  std::error_code ec;
  const fs::file_status here = fs::symlink_status(at.path, ec);
  if (present(here, ec)) {
    return at;
  }
  if (!at.installed_path.empty()) {
    const fs::file_status there = fs::status(at.installed_path, ec);
    if (present(there, ec)) {
      at.path = at.installed_path;
      at.installed = true;
      return at;
    }
  }
  at.neither = true;
  return at;
}

std::string ArchiveLocation::missing_note() const {
  if (!neither) {
    return {};
  }
  if (installed_path.empty()) {
    return "; there was no archive in the working folder, and the program's own folder, where "
           "an installed archive would be found from, cannot be told";
  }
  return "; there was no archive in the working folder, nor " + std::string(installed_named_as) +
         " " + shown_name(installed_path);
}

}  // namespace archive
