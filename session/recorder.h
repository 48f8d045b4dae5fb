// Writing the session the player is playing (--record FILE): each item as it happens, a line at
// a time, so that a game that ends any way leaves every line written until then.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "session/session.h"

namespace session {

class Recorder {
 public:
  // Creates `path` (replacing a file there) and writes the header; false with the reason in
  // `error` when it cannot.
  bool open(const std::string& path, std::string& error);

  // One item at `us` on the loop's clock since the session began (kept from going back: a tick
  // delivered late in a step is written after the events of that step, with its own time).
  void write(SessionItem item, int64_t us);
  void event(const input::RawEvent& e, int64_t us);
  void window(int width, int height, int64_t us);
  void tick(int timer, int64_t at_us, int64_t us);
  void draw(int bound, int value, int64_t us);
  void probe(bool inside, int64_t us);
  // The end of a loop step, written only when something was written since the last one.
  void step(int64_t us);

  bool failed() const { return failed_; }

 private:
  // Writes `text` and hands it to the system at once; on a failure says so once and writes no
  // more (the game plays on).
  void put(const std::string& text);

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out_{nullptr, &std::fclose};
  std::filesystem::path path_;
  int64_t last_us_ = 0;
  bool pending_ = false;  // items written since the last step
  bool failed_ = false;
};

}  // namespace session
