// Windows: the game's stderr (the error lines and the FRUIT_MACHINE_TRACE lines) is written
// byte for byte, as on every other platform, instead of with the C runtime's text-mode "\r\n"
// line ends; a program redirecting it, such as the window tests, reads the same lines
// everywhere. Linked into the game only, and run before main.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {

[[gnu::constructor]] void stderr_as_bytes() {
  _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace
