// POSIX: stderr is bytes already; nothing to prepare.
#include "board/stderr_setup.h"

namespace board {

void prepare_stderr() {}

}  // namespace board
