// The archive tests' system helpers on Windows.
#include <process.h>

#include "tests/archive/test_files.h"

namespace archive::testing {

long process_id() {
  return _getpid();
}

// Windows reports such a path as not found, so the text differs from the POSIX one.
std::string path_through_a_file_error() {
  return "No such file or directory";
}

std::string why_no_fifo() {
  return "Windows has no FIFOs in its file system";
}

// Creates nothing and reports failure; why_no_fifo gives the reason.
bool make_fifo(const std::filesystem::path&) {
  return false;
}

std::string why_no_symbolic_links() {
  return "on Windows, making a symbolic link takes a privilege a test run does not have";
}

// The reason is never empty here, whichever user runs the tests.
std::string why_permissions_cannot_forbid() {
  return "on Windows, std::filesystem::permissions only sets the read-only attribute, which "
         "neither stops reading nor creating files in a folder";
}

}  // namespace archive::testing
