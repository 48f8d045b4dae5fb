// The form's handlers and ports: each pointer event traced and handed to its rule; each cue,
// caption and draw the rules ask for carried out.
#include "board/form.h"

#include "screen/trace.h"

namespace board {

using screen::trace;

void GamePorts::play_cue(std::string_view name) {
  trace("cue %.*s", static_cast<int>(name.size()), name.data());
  if (!sound_held_) {
    sound_.play(name);
  }
}

void GamePorts::set_caption(std::string_view text) {
  window_.set_caption(text);
}

int GamePorts::random_below(int bound) {
  const int value =
      draw_source ? draw_source(bound) : std::uniform_int_distribution<int>(0, bound - 1)(random_);
  if (on_draw) {
    on_draw(bound, value);
  }
  return value;
}

void Form::mouse_move(int x, int y) {
  hand_ = m_.FormMouseMove(x, y);
  // While the left button is held after a press inside, the shape on screen stays as it was.
  if (!captured_) {
    w_.set_hand_cursor(hand_);
  }
}

void Form::mouse_down(int x, int y) {
  trace("down %d,%d", x, y);
  m_.FormMouseDown(x, y);
}

void Form::mouse_up(int x, int y) {
  trace("up %d,%d", x, y);
  m_.FormMouseUp();
}

void Form::double_click() {
  trace("dblclick");
  m_.FormDblClick();
}

void Form::wheel_down() {
  trace("wheel-down");
  m_.FormMouseWheelDown();
}

void Form::capture(bool on) {
  captured_ = on;
  w_.capture(on);
  if (!on) {
    w_.set_hand_cursor(hand_);
  }
}

}  // namespace board
