// Start-up in the form's order (board ready, seed, start values, start-up cue), then the loop's
// step: the events waiting, the ticks due, and a frame only when something to show has changed,
// at most one a millisecond.
#include "board/loop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "archive/archive.h"
#include "archive/assets.h"
#include "archive/paths.h"
#include "board/announce.h"
#include "board/form.h"
#include "board/game_archive.h"
#include "board/report.h"
#include "board/sdl_input.h"
#include "draw/board_art.h"
#include "draw/canvas.h"
#include "draw/render.h"
#include "input/hands.h"
#include "machine/rules.h"
#include "screen/display.h"
#include "screen/modal_loop.h"
#include "screen/page.h"
#include "screen/trace.h"
#include "screen/window.h"
#include "session/player.h"
#include "session/recorder.h"
#include "sound/sound.h"

namespace board {

int64_t loop_now_us() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

namespace {

constexpr int64_t kMinFrameGapUs = 1000;

// Real time, except while a tick is delivered: then the tick's own due time, so that timers
// restarted from their ticks keep to their deadlines.
class LoopClock : public machine::Clock {
 public:
  int64_t now_us() const override { return frozen ? *frozen : loop_now_us(); }
  std::optional<int64_t> frozen;
};

// FRUIT_MACHINE_QUIT_AFTER_FRAMES=N (N > 0) ends the process at once after its N-th presented
// frame: the start-up figures are measured with N = 1. A frame is drawn only when the board has
// changed, so an idle board never reaches N > 1 (the manual page says so); other values are
// ignored.
const long quit_after_frames = [] {
  const char* n = std::getenv("FRUIT_MACHINE_QUIT_AFTER_FRAMES");
  if (!n || *n < '0' || *n > '9') {
    return -1L;
  }
  char* end = nullptr;
  const long v = std::strtol(n, &end, 10);
  return *end == '\0' && v > 0 ? v : -1L;
}();

}  // namespace

// Everything that lives from a successful start-up to the end of the game, in the order it is
// made; destroyed in reverse, the window last.
struct Game::Session {
  Session(std::unique_ptr<screen::Window> created, int64_t start_time, const bool& sound_held,
          uint32_t seed)
      : started(start_time),
        window_holder(std::move(created)),
        window(*window_holder),
        ports(window, *sound, sound_held, seed),
        m(clock, ports),
        form(m, window),
        hands(form, [this] {
          return std::pair{m.state.mouse_x, m.state.mouse_y};
        }) {}

  int64_t started;
  std::unique_ptr<screen::Window> window_holder;
  screen::Window& window;
  // Opened here, after the window: SDL's audio device, or the page's Web Audio.
  std::unique_ptr<sound::CuePlayer> sound = sound::open_cue_player();
  LoopClock clock;
  GamePorts ports;
  machine::Machine m;
  Form form;
  input::Hands hands;
  Announcer announcer;
  draw::Canvas canvas;
  std::optional<archive::Assets> assets;
  draw::BoardArt art;

  std::unique_ptr<session::Recorder> recorder;  // with --record
  // With --replay: the session played in place of the player's input.
  std::unique_ptr<session::Session> replayed;
  std::unique_ptr<session::SessionPlayer> player;

  // Microseconds since the session began, on the loop's clock.
  int64_t since_start(int64_t us) const { return us - started; }

  // Last, so that it goes first: it calls into the machine.
  std::optional<screen::ModalLoopTicks> modal_ticks;

  bool dirty = true;
  std::optional<machine::MachineState> drawn;
  int64_t last_frame = loop_now_us() - kMinFrameGapUs;
  bool running = true;
  bool failed = false;  // no frame could be shown
  long frames = 0;

  void trace_phase(const char* what) const {
    screen::trace("start-up: %s at %.1f ms", what, double(loop_now_us() - started) / 1000.0);
  }
  void handle(const SDL_Event& e);
  void deliver_ticks();
  std::optional<int64_t> play_replay();
  std::optional<int64_t> step();
};

Game::Game() = default;

Game::~Game() {
  if (s_) {
    s_.reset();
    SDL_Quit();
  }
}

bool Game::running() const {
  return s_ && s_->running;
}

bool Game::failed() const {
  return s_ && s_->failed;
}

bool Game::start() {
  // Board ready first: the artwork is read once, before any window shows, so a damaged archive
  // never leaves a blank or half-drawn window behind.
  std::string error;
  const int64_t started = loop_now_us();
  const archive::ArchiveLocation archive = locate_game_archive();
  std::optional<archive::Assets> assets;
  std::optional<draw::BoardArt> art;
  try {
    assets = archive::load_assets(
        archive.path, error,
        archive.installed ? archive::WhenMissing::fail : archive::WhenMissing::make_empty);
    if (assets) {
      error = archive::check_board_needs(*assets);
    }
    if (error.empty()) {
      art = draw::find_board_art(*assets);
    }
  } catch (const std::bad_alloc&) {
    error =
        archive::shown_name(archive::resolve_path(archive.path)) + ": not enough memory to load it";
  }
  if (!art) {
    report_error(error + archive.missing_note());
    return false;
  }

  std::unique_ptr<session::Session> replayed;
  if (!replay_path_.empty()) {
    replayed = std::make_unique<session::Session>();
    std::string why;
    if (!session::read_session_file(replay_path_, *replayed, why)) {
      report_error(why);
      return false;
    }
  }
  std::unique_ptr<session::Recorder> recorder;
  if (!record_path_.empty()) {
    recorder = std::make_unique<session::Recorder>();
    if (!recorder->open(record_path_, error)) {
      report_error(error);
      return false;
    }
  }

  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");        // we capture left drags only
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");  // the first click is not swallowed
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // software frames, no GL context
  screen::trace("start-up: artwork loaded at %.1f ms", double(loop_now_us() - started) / 1000.0);
  if (!screen::open_display(error)) {
    std::fprintf(stderr, "fruit-machine: %s\n", error.c_str());
    return false;
  }
  auto window = std::make_unique<screen::Window>();
  if (!window->create(error)) {
    report_error(error);
    window.reset();
    SDL_Quit();
    return false;
  }
  // Keys act by themselves: an input method (Chinese, Japanese) would otherwise take B, S and M
  // for text of its own, and SDL starts text input with the video.
  SDL_StopTextInput();
  screen::trace("start-up: window created at %.1f ms", double(loop_now_us() - started) / 1000.0);
  auto s = std::make_unique<Session>(std::move(window), started, sound_held_,
                                     static_cast<uint32_t>(SDL_GetPerformanceCounter()));
  s->sound->on_first_sample = [](const std::string& name, int64_t latency_us) {
    screen::trace("cue-start %s after %lld us", name.c_str(), static_cast<long long>(latency_us));
  };
  s->trace_phase("sound opened");
  s->assets = std::move(assets);
  s->art = *draw::find_board_art(*s->assets);  // the pictures now live in the session
  if (replayed) {
    s->replayed = std::move(replayed);
    s->player = std::make_unique<session::SessionPlayer>(*s->replayed);
    s->ports.draw_source = [session = s.get()](int bound) { return session->player->draw(bound); };
  }
  if (recorder) {
    s->recorder = std::move(recorder);
    s->ports.on_draw = [session = s.get()](int bound, int value) {
      session->recorder->draw(bound, value, session->since_start(session->clock.now_us()));
    };
  }
  s->m.set_start_values();
  s->ports.play_cue("R_21");

  s->hands.set_border_probe([session = s.get()] {
    const bool inside =
        session->player ? session->player->probe() : session->window.pointer_inside();
    if (session->recorder) {
      session->recorder->probe(inside, session->since_start(session->clock.now_us()));
    }
    return inside;
  });
  // The ticks go on while the system holds the thread in a loop of its own (a title-bar drag).
  s->modal_ticks.emplace(s->window.sdl(), [session = s.get()]() -> std::optional<int64_t> {
    if (session->player) {
      return std::nullopt;  // a replay's ticks are the session's, played by the loop
    }
    try {
      session->deliver_ticks();
    } catch (const std::exception& ex) {
      session->clock.frozen.reset();
      report_error(std::string("unexpected error: ") + ex.what());
    }
    const std::optional<int64_t> due = session->m.timers().next_due_us();
    return due ? std::optional<int64_t>(*due - loop_now_us()) : std::nullopt;
  });
  s->window.show();
  s->trace_phase("window shown");
  const SDL_Point size = s->window.client_size();
  s->hands.set_window_size(size.x, size.y);
  if (s->recorder) {
    s->recorder->window(size.x, size.y, s->since_start(loop_now_us()));
  }
  s_ = std::move(s);
  return true;
}

void Game::Session::handle(const SDL_Event& e) {
  if (e.type == SDL_QUIT) {
    running = false;
  } else if (e.type == SDL_WINDOWEVENT) {
    window.keep_on_screen();
    if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
        e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_SHOWN) {
      dirty = true;
      const SDL_Point size = window.client_size();
      if (!player) {  // a replay maps its events as the recorded window did
        hands.set_window_size(size.x, size.y);
      }
      if (recorder) {
        recorder->window(size.x, size.y, since_start(loop_now_us()));
      }
    }
  } else if (e.type == SDL_AUDIODEVICEREMOVED) {
    if (e.adevice.iscapture == 0) {
      sound->device_removed(e.adevice.which);
    }
  } else if (input::RawEvent raw; !player && to_raw_event(e, raw)) {
    // The rules see one moment for the whole event, the one a session records.
    clock.frozen = loop_now_us();
    if (recorder) {
      recorder->event(raw, since_start(*clock.frozen));
    }
    hands.handle(raw);
    clock.frozen.reset();
  }
}

// The ticks due by now, each on the clock at its own due time (or once, late, after a stall).
void Game::Session::deliver_ticks() {
  m.timers().deliver_due(loop_now_us(), [&](const machine::WindowTimer& t, int64_t at) {
    clock.frozen = at;
    if (recorder) {
      recorder->tick(&t == &m.Timer1 ? 1 : 2, since_start(at), since_start(loop_now_us()));
    }
    screen::trace("tick %s due %lld at %lld", &t == &m.Timer1 ? "Timer1" : "Timer2",
                  static_cast<long long>(*t.due_us()), static_cast<long long>(loop_now_us()));
  });
  clock.frozen.reset();
}

// The replayed session's items due by now, each at its own recorded time; returns when the next
// one is due. When the rules part ways with it, that is said and the replay ends there.
std::optional<int64_t> Game::Session::play_replay() {
  const session::SessionPlayer::Target target{
      m,
      hands,
      [this](int64_t us) { clock.frozen = started + us; },
      [this](int timer, int64_t at_us) {
        screen::trace("tick Timer%d due %lld at %lld", timer, static_cast<long long>(at_us),
                      static_cast<long long>(loop_now_us() - started));
      },
      [this](int64_t) {
        if (const std::string news = announcer.next(m.state); !news.empty()) {
          screen::page_announce(news);
        }
      },
      started};
  std::optional<int64_t> next;
  try {
    next = player->play_until(loop_now_us() - started, target);
  } catch (const session::Desync& d) {
    clock.frozen.reset();
    player.reset();
    ports.draw_source = nullptr;
    report_error(std::string("the replay stopped: ") + d.what());
    return std::nullopt;
  }
  clock.frozen.reset();
  if (!next) {
    // The session has ended: the board stays as it left it, and the player's hands take over.
    player.reset();
    ports.draw_source = nullptr;
    const SDL_Point size = window.client_size();
    hands.set_window_size(size.x, size.y);
    screen::trace("replay ended");
    return std::nullopt;
  }
  return started + *next;
}

std::optional<int64_t> Game::step() {
  return s_ && s_->running ? s_->step() : std::nullopt;
}

std::optional<int64_t> Game::Session::step() {
  try {
    // A pointer event that waits is always handled before the next tick and the next frame.
    SDL_Event e;
    while (running && SDL_PollEvent(&e) == 1) {
      handle(e);
    }
    if (!running) {
      return std::nullopt;
    }
    std::optional<int64_t> replay_wake;
    if (player) {
      replay_wake = play_replay();
    } else {
      deliver_ticks();
    }
    if (const std::string news = announcer.next(m.state); !news.empty()) {
      screen::page_announce(news);
    }
    if (recorder) {
      recorder->step(since_start(loop_now_us()));
    }

    std::optional<int64_t> wake = player ? replay_wake : m.timers().next_due_us();
    if (dirty || !drawn || !(*drawn == m.state)) {
      const int64_t now = loop_now_us();
      if (now - last_frame >= kMinFrameGapUs) {
        canvas.clear(0);
        draw::AsphyreDevice1Render(canvas, art, m.state);
        std::string error;
        if (!window.present(canvas.pixels(), error)) {
          // Nothing reaches the screen: said once, and the game ends with status 1.
          report_error("cannot show the board on this display: " + error);
          failed = true;
          running = false;
          return std::nullopt;
        }
        if (frames == 0) {
          trace_phase("first frame presented");
        }
        if (++frames == quit_after_frames) {
          // A measuring aid, see FRUIT_MACHINE_QUIT_AFTER_FRAMES: the process ends right
          // here, so that its run time is its time to this frame.
          std::_Exit(0);
        }
        drawn = m.state;
        dirty = false;
        last_frame = now;
      } else {
        const int64_t next_frame = last_frame + kMinFrameGapUs;
        wake = wake ? std::min(*wake, next_frame) : next_frame;
      }
    }
    return wake;
  } catch (const std::exception& ex) {
    // A failing handler is reported and the game goes on, as the loop of a form does.
    clock.frozen.reset();
    report_error(std::string("unexpected error: ") + ex.what());
    return loop_now_us();
  }
}

}  // namespace board
