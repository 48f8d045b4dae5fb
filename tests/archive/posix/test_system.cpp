// The archive tests' system helpers on POSIX systems.
#include <sys/stat.h>
#include <unistd.h>

#include "tests/archive/test_files.h"

namespace archive::testing {

long process_id() {
  return getpid();
}

// The system's text for ENOTDIR.
std::string path_through_a_file_error() {
  return "Not a directory";
}

std::string why_no_fifo() {
  return "";
}

// mkfifo also fails when the path already exists, so the name must be unused.
bool make_fifo(const std::filesystem::path& path) {
  return mkfifo(path.c_str(), 0644) == 0;
}

std::string why_no_symbolic_links() {
  return "";
}

// The effective user id decides, since the kernel checks file access by it and not by the real
// one.
std::string why_permissions_cannot_forbid() {
  return geteuid() == 0 ? "running as root: file permissions do not stop root, so an "
                          "unreadable file and a read-only folder cannot be made"
                        : "";
}

}  // namespace archive::testing
