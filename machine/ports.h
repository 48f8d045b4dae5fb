// What the rules need from the world around them: sound, the window caption and chance.
// The game gives ones backed by its window and sound device; tests and the headless driver
// give their own.
#pragma once

#include <string_view>

namespace machine {

class Ports {
 public:
  virtual ~Ports() = default;
  // Requests a sound cue by name ("R_1" .. "R_21"); returns at once.
  virtual void play_cue(std::string_view name) = 0;
  // Sets the window caption.
  virtual void set_caption(std::string_view text) = 0;
  // A uniform whole number in 0 .. bound - 1.
  virtual int random_below(int bound) = 0;
};

}  // namespace machine
