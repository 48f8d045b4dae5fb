// Program entry of fruit-machine.
#include "board/loop.h"
#include "board/stderr_setup.h"

int main() {
  board::prepare_stderr();
  return board::run_game();
}
