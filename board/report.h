// Telling the player what went wrong, where they will see it.
#pragma once

#include <string>

namespace board {

// Writes the error to stderr and shows it in a message box, broken into lines that fit the
// screen. When SDL cannot show its box (no zenity, no X core fonts), the game's own small
// window shows the message in a font built into the program until it is clicked or closed.
// Without a display, stderr alone has it.
void report_error(const std::string& text);

}  // namespace board
