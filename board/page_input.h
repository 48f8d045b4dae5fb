// Input that a page hands to the game itself, past SDL: the mouse in board pixels (SDL's own
// mapping rounds the position to whole CSS pixels first, which lands presses on the neighbouring
// board pixel at ratios like 1.25), touches (which SDL would turn into mouse events of its own)
// and wheel notches counted by WheelNotches (SDL's count loses the report's units). They travel
// as SDL user events, so they keep their order with every other event of the queue.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace board {

enum class PageInput : Sint32 {
  kTouchDown = 1,
  kTouchMove = 2,
  kTouchUp = 3,
  kWheel = 4,
  kMouseMove = 5,
  kMouseDown = 6,
  kMouseUp = 7,
};

struct PageInputEvent {
  PageInput kind;
  int x = 0, y = 0;  // touch, mouse: board pixel; wheel: x is the notches (towards the player > 0)
  double css_y = 0;  // touch: the finger's CSS pixel height
  int button = 0;    // mouse: SDL's button number
  int clicks = 0;    // mouse press: its place in a series of clicks (1, 2, ...)
  uint32_t ms = 0;   // when it was queued
};

// The SDL event type of page input (registered on first use; 0 if SDL has none left).
uint32_t page_input_type();

// Queues one page input; false if it could not be queued.
bool push_page_input(PageInput kind, int x, int y, double css_y);
bool push_page_mouse(PageInput kind, int x, int y, int button, int clicks);

// The SDL mouse event that a page's mouse input stands for, in board pixels.
SDL_Event mouse_event_of(const PageInputEvent& p);

// The page input an SDL event carries, if it is one.
bool read_page_input(const SDL_Event& e, PageInputEvent& out);

}  // namespace board
