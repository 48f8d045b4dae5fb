// Program entry of fruit-machine.
#include "board/loop.h"
#include "board/process.h"

int main() {
  board::prepare_stderr();
  return board::run_game();
}
