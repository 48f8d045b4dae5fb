// What a page shows around the board besides the canvas: the window caption as a line of text,
// and the spoken announcements of the game for screen readers; and whether the page, not the
// program, sizes and places the board. On the desktop the window's own title carries the
// caption, there is nothing to announce to, and the program keeps its window on the screen.
#pragma once

#include <string>

namespace screen {

// The window caption changed to `text`.
void page_caption(const std::string& text);

// True where the page shows the caption itself (its caption line, and its title): the window's
// own title is then left alone, which on a page would retitle the browser's tab at every tick.
bool page_shows_caption();

// Something worth saying happened on the board (credits, win, a settlement), in words.
void page_announce(const std::string& text);

// True where a page lays the board out itself (scaled to its window by the page's own layout):
// the program's window then stays the board's 400 x 600 pixels, neither fitted to the screen
// nor moved, so that frames and the page's input stay in board pixels.
bool page_lays_out_board();

}  // namespace screen
