// Start-up and the event loop of the game: one thread delivering pointer events, the two
// timers' ticks and frames. The loop is one step that each target calls its own way: the desktop
// from a blocking wait (board/desktop/loop.cpp), the browser from its callbacks
// (board/browser/loop.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace board {

// Runs the game with "res.asdb" from the working folder, or else the installed one (see
// locate_archive); returns the exit status. With
// `record_path` the session is recorded there (Game::record_to); with `replay_path` the session
// there is played on the board instead of the player's input (Game::replay_from).
int run_game(const std::string& record_path = {}, const std::string& replay_path = {});

// Microseconds on the monotonic clock that the loop's deadlines are kept on.
int64_t loop_now_us();

class Game {
 public:
  Game();
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Start-up in the form's order (board ready, seed, start values, start-up cue, window shown).
  // False when the game cannot start; the reason has then been reported.
  bool start();

  // One step of the loop: handles every event waiting, delivers the timer ticks that are due,
  // and draws a frame when something to show has changed. Returns the time (loop_now_us) of the
  // next step owed to a timer or to a held-back frame; none when only an event can bring one.
  std::optional<int64_t> step();

  // False once the window has been closed.
  bool running() const;

  // True once the game has stopped because no frame could reach the screen (reported then).
  bool failed() const;

  // Records the session to `path` (see board/recorder.h); call before start, which fails with
  // the reason reported when the file cannot be made.
  void record_to(std::string path) { record_path_ = std::move(path); }

  // Plays the session recorded in `path` on the board at its recorded pace, in place of the
  // player's input (which is ignored but for closing the window); call before start, which fails
  // with the reason reported when the file is no session.
  void replay_from(std::string path) { replay_path_ = std::move(path); }

  // While held, cue requests are traced but not played (a page may not sound before a press;
  // what was asked for before it stays silent rather than sounding late).
  void hold_sound(bool held) { sound_held_ = held; }

 private:
  struct Session;
  bool sound_held_ = false;
  std::string record_path_;
  std::string replay_path_;
  std::unique_ptr<Session> s_;
};

}  // namespace board
