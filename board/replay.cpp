// The headless replay: recorded raw events through the hands into the rules, ticks and draws as
// recorded, checked against what the rules ask for at each point.
#include "board/replay.h"

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "archive/paths.h"
#include "board/announce.h"
#include "input/hands.h"
#include "machine/rules.h"

namespace board {
namespace {

using input::SessionItem;

std::string at_line(const SessionItem& item) {
  return "line " + std::to_string(item.line) + ": ";
}

class ReplayPorts : public machine::Ports {
 public:
  ReplayPorts(const machine::ManualClock& clock, std::ostream& out, SessionPlayer& player)
      : clock_(clock), out_(out), player_(player) {}
  void play_cue(std::string_view name) override {
    out_ << clock_.now / 1000 << " cue " << name << '\n';
  }
  void set_caption(std::string_view text) override {
    out_ << clock_.now / 1000 << " caption " << text << '\n';
  }
  int random_below(int bound) override { return player_.draw(bound); }

 private:
  const machine::ManualClock& clock_;
  std::ostream& out_;
  SessionPlayer& player_;
};

// The form's handlers on the rules alone: no cursor to set, no capture to take.
class RulesForm : public input::PointerHandlers {
 public:
  explicit RulesForm(machine::Machine& m) : m_(m) {}
  void mouse_move(int x, int y) override { m_.FormMouseMove(x, y); }
  void mouse_down(int x, int y) override { m_.FormMouseDown(x, y); }
  void mouse_up(int, int) override { m_.FormMouseUp(); }
  void double_click() override { m_.FormDblClick(); }
  void wheel_down() override { m_.FormMouseWheelDown(); }
  void wheel_up() override {}
  void capture(bool) override {}

 private:
  machine::Machine& m_;
};

}  // namespace

SessionPlayer::SessionPlayer(const input::Session& session) : session_(session) {
  for (const SessionItem& item : session.items) {
    if (item.what == SessionItem::What::draw) {
      draws_.push_back(&item);
    } else if (item.what == SessionItem::What::probe) {
      probes_.push_back(&item);
    }
  }
}

int SessionPlayer::draw(int bound) {
  if (next_draw_ >= draws_.size()) {
    throw Desync("the rules asked for a number below " + std::to_string(bound) +
                 " after the session's last draw");
  }
  const SessionItem& d = *draws_[next_draw_++];
  if (d.bound != bound) {
    throw Desync(at_line(d) + "the session draws below " + std::to_string(d.bound) +
                 ", but the rules asked for a number below " + std::to_string(bound));
  }
  return d.value;
}

bool SessionPlayer::probe() {
  if (next_probe_ >= probes_.size()) {
    throw Desync(
        "the rules asked whether the pointer is over the board after the session's last probe");
  }
  return probes_[next_probe_++]->value == 1;
}

std::optional<int64_t> SessionPlayer::play_until(int64_t until_us, const Target& t) {
  for (; next_ < session_.items.size() && session_.items[next_].us <= until_us; ++next_) {
    const SessionItem& item = session_.items[next_];
    t.set_clock(item.us);
    switch (item.what) {
      case SessionItem::What::event:
        t.hands.handle(item.event);
        break;
      case SessionItem::What::window:
        t.hands.set_window_size(item.width, item.height);
        break;
      case SessionItem::What::tick: {
        machine::WindowTimer& timer = item.timer == 1 ? t.m.Timer1 : t.m.Timer2;
        const std::optional<int64_t> due = timer.due_us();
        if (!due || *due > t.base_us + item.at_us) {
          throw Desync(
              at_line(item) + "the session has a tick of Timer" + std::to_string(item.timer) +
              " at " + std::to_string(item.at_us) + " us, but the rules have " +
              (due ? "it due at " + std::to_string(*due - t.base_us) + " us" : "it stopped"));
        }
        t.set_clock(item.at_us);
        t.ticked(item.timer, item.at_us);
        timer.fire_at(t.base_us + item.at_us);
        break;
      }
      case SessionItem::What::draw:
        if (next_draw_ < draws_.size() && draws_[next_draw_] <= &item) {
          throw Desync(at_line(item) + "the session has a draw here, but the rules asked for none");
        }
        break;
      case SessionItem::What::probe:
        if (next_probe_ < probes_.size() && probes_[next_probe_] <= &item) {
          throw Desync(at_line(item) +
                       "the session has a probe here, but the rules asked for none");
        }
        break;
      case SessionItem::What::step:
        t.settled(item.us);
        break;
    }
  }
  if (next_ < session_.items.size()) {
    return session_.items[next_].us;
  }
  return std::nullopt;
}

bool replay_session(const input::Session& session, std::ostream& out, std::string& error) {
  SessionPlayer player(session);
  machine::ManualClock clock;
  ReplayPorts ports(clock, out, player);
  machine::Machine m(clock, ports);
  RulesForm form(m);
  input::Hands hands(form, [&m] { return std::pair{m.state.mouse_x, m.state.mouse_y}; });
  hands.set_border_probe([&player] { return player.probe(); });
  Announcer announcer;
  const SessionPlayer::Target target{
      m, hands, [&clock](int64_t us) { clock.now = us; },
      [&out](int timer, int64_t at_us) { out << at_us / 1000 << " tick Timer" << timer << '\n'; },
      [&](int64_t us) {
        if (const std::string news = announcer.next(m.state); !news.empty()) {
          out << us / 1000 << " news " << news << '\n';
        }
      }};
  try {
    // As the game starts: start values, then the start-up cue.
    m.set_start_values();
    ports.play_cue("R_21");
    announcer.next(m.state);
    player.play_until(INT64_MAX, target);
  } catch (const Desync& d) {
    error = d.what();
    return false;
  }
  return true;
}

int replay_file(const std::string& path) {
  const std::filesystem::path file(reinterpret_cast<const char8_t*>(path.c_str()));
  const std::string shown = archive::shown_name(file);
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "fruit-machine: %s: cannot read it: %s\n", shown.c_str(),
                 std::strerror(errno));
    return 2;
  }
  input::Session session;
  std::string error;
  if (!input::read_session(in, session, error)) {
    std::fprintf(stderr, "fruit-machine: %s: %s\n", shown.c_str(), error.c_str());
    return 2;
  }
  std::ostringstream out;
  const bool whole = replay_session(session, out, error);
  std::fputs(out.str().c_str(), stdout);
  std::fflush(stdout);
  if (!whole) {
    std::fprintf(stderr, "fruit-machine: %s: %s\n", shown.c_str(), error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace board
