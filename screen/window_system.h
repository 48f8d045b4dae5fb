// What the windowing system adds around SDL's video: which drivers are worth trying, why none
// opened, the game's own words when the display goes away mid-play, and the window's frame as
// the window manager draws it. screen/x11/, screen/windows/ and screen/browser/window_system.cpp
// hold what differs.
#pragma once

#include <SDL.h>

#include <string>

namespace screen {

// Before SDL's video starts: leaves out drivers that cannot be there, so that their libraries
// write nothing of their own on stderr (libwayland without a compositor to talk to).
void choose_video_drivers();

// After SDL's video failed to find a screen: what the environment names and why it did not
// open ("the display :69 could not be opened", and before it a Wayland compositor named that did
// not answer), or "" when there is nothing more to say.
std::string why_no_display();

// After SDL's video found no screen: true when the display the environment names answers a
// connection now (SDL's attempt may then have met a moment the server was too busy to answer).
bool display_answers();

// Once SDL's video is up: if the connection to the display breaks, the game says so in one line
// of its own ("fruit-machine: the display :60 went away") and exits with status 1.
void watch_display();

// Asks the window manager for a dialog's frame (a title bar with a close button only, no
// resizing, minimising, maximising or full screen), and keeps the window out of the states the
// frame refuses should the manager offer them anyway. Does nothing where the system has no way
// to ask.
void ask_for_dialog_frame(SDL_Window* window);

}  // namespace screen
