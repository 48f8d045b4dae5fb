// What the display system adds around SDL's video: which drivers are worth trying, why none
// opened, and the game's own words when the display goes away mid-play.
// board/x11/, board/windows/ and board/browser/display_system.cpp hold what differs.
#pragma once

#include <string>

namespace board {

// Before SDL's video starts: leaves out drivers that cannot be there, so that their libraries
// write nothing of their own on stderr (libwayland without a compositor to talk to).
void choose_video_drivers();

// After SDL's video failed to find a screen: what the environment names and why it did not
// open ("the display :69 could not be opened"), or "" when there is nothing more to say.
std::string why_no_display();

// After SDL's video found no screen: true when the display the environment names answers a
// connection now (SDL's attempt may then have met a moment the server was too busy to answer).
bool display_answers();

// Once SDL's video is up: if the connection to the display breaks, the game says so in one line
// of its own ("fruit-machine: the display :60 went away") and exits with status 1.
void watch_display();

}  // namespace board
