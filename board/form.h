// The form: what connects the rules to the program. Pointer events go down into the rules
// (Form), and the rules' requests come out to the sound, the caption and the random draw
// (GamePorts); the cursor follows what the rules say lies under the pointer.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string_view>

#include "input/handlers.h"
#include "machine/rules.h"
#include "screen/window.h"
#include "sound/sound.h"

namespace board {

// The rules' ports: cues to the sound (traced, and held back while `sound_held` is set), the
// caption to the window, draws from a generator seeded at start-up.
class GamePorts : public machine::Ports {
 public:
  GamePorts(screen::Window& window, sound::CueSink& sound, const bool& sound_held, uint32_t seed)
      : window_(window), sound_(sound), sound_held_(sound_held), random_(seed) {}
  void play_cue(std::string_view name) override;
  void set_caption(std::string_view text) override;
  int random_below(int bound) override;

  // Told of every draw, as it is made (the session recorder).
  std::function<void(int bound, int value)> on_draw;
  // Where the draws come from instead of the generator (a session replayed).
  std::function<int(int bound)> draw_source;

 private:
  screen::Window& window_;
  sound::CueSink& sound_;
  const bool& sound_held_;
  std::mt19937 random_;
};

// The form's pointer handlers: the rules plus the cursor and the capture.
class Form : public input::PointerHandlers {
 public:
  Form(machine::Machine& m, screen::Window& w) : m_(m), w_(w) {}
  void mouse_move(int x, int y) override;
  void mouse_down(int x, int y) override;
  void mouse_up(int x, int y) override;
  void double_click() override;
  void wheel_down() override;
  void wheel_up() override {}  // the form has no handler for notches away from the player
  void capture(bool on) override;

 private:
  machine::Machine& m_;
  screen::Window& w_;
  bool hand_ = false;
  bool captured_ = false;
};

}  // namespace board
