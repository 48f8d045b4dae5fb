// Program entry of fruit-machine.
#include "board/loop.h"

int main() { return board::run_game(); }
