// SDL's events as the input layer's raw events, and the input a page hands to the game itself,
// past SDL: the mouse in board pixels (SDL's own mapping rounds the position to whole CSS pixels
// first, which lands presses on the neighbouring board pixel at ratios like 1.25), touches
// (which SDL would turn into mouse events of its own) and wheel notches counted by WheelNotches
// (SDL's count loses the report's units). Page input travels as SDL user events, so it keeps
// its order with every other event of the queue.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "input/raw_event.h"

namespace board {

// The raw event an SDL event stands for: a mouse move, press or release, a wheel report, a key
// press, or a page's input. False for every other event.
bool to_raw_event(const SDL_Event& e, input::RawEvent& out);

// The SDL event type of page input (registered on first use; 0 if SDL has none left).
uint32_t page_input_type();

// Queues one page input: a touch of a finger numbered from 0 (touch_down at board pixel x, y;
// every kind at CSS height css_y), a mouse event at board pixel x, y (button and clicks as in
// RawEvent), or notches counted by the page (wheel with WheelUnit::counted). False if it could not
// be queued.
bool push_page_input(const input::RawEvent& e);

}  // namespace board
