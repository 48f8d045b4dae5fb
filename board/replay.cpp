// The headless replay: recorded raw events through the hands into the rules, ticks and draws as
// recorded, checked against what the rules ask for at each point.
#include "board/replay.h"

#include <cerrno>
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

// The rules and the session parted ways.
class Desync : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string at_line(const SessionItem& item) {
  return "line " + std::to_string(item.line) + ": ";
}

// The recorded items of one kind, handed out in order as the rules ask for them.
class Recorded {
 public:
  Recorded(const input::Session& s, SessionItem::What what, const char* name) : name_(name) {
    for (const SessionItem& item : s.items) {
      if (item.what == what) {
        items_.push_back(&item);
      }
    }
  }
  const SessionItem& take(const std::string& asked) {
    if (next_ >= items_.size()) {
      throw Desync("the rules asked for " + asked + " after the session's last " + name_);
    }
    return *items_[next_++];
  }
  // By the time the session reaches `item`, the rules must have asked for it.
  void check_taken(const SessionItem& item) const {
    for (size_t i = next_; i < items_.size(); ++i) {
      if (items_[i] == &item) {
        throw Desync(at_line(item) + "the session has a " + name_ +
                     " here, but the rules asked for none");
      }
    }
  }

 private:
  std::vector<const SessionItem*> items_;
  size_t next_ = 0;
  const char* name_;
};

class ReplayPorts : public machine::Ports {
 public:
  ReplayPorts(const machine::ManualClock& clock, std::ostream& out, Recorded& draws)
      : clock_(clock), out_(out), draws_(draws) {}
  void play_cue(std::string_view name) override {
    out_ << clock_.now / 1000 << " cue " << name << '\n';
  }
  void set_caption(std::string_view text) override {
    out_ << clock_.now / 1000 << " caption " << text << '\n';
  }
  int random_below(int bound) override {
    const SessionItem& d = draws_.take("a number below " + std::to_string(bound));
    if (d.bound != bound) {
      throw Desync(at_line(d) + "the session draws below " + std::to_string(d.bound) +
                   ", but the rules asked for a number below " + std::to_string(bound));
    }
    return d.value;
  }

 private:
  const machine::ManualClock& clock_;
  std::ostream& out_;
  Recorded& draws_;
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

bool replay_session(const input::Session& session, std::ostream& out, std::string& error) {
  Recorded draws(session, SessionItem::What::draw, "draw");
  Recorded probes(session, SessionItem::What::probe, "probe");
  machine::ManualClock clock;
  ReplayPorts ports(clock, out, draws);
  machine::Machine m(clock, ports);
  RulesForm form(m);
  input::Hands hands(form, [&m] { return std::pair{m.state.mouse_x, m.state.mouse_y}; });
  hands.set_border_probe(
      [&probes] { return probes.take("whether the pointer is over the board").value == 1; });
  Announcer announcer;
  try {
    // As the game starts: start values, then the start-up cue.
    m.set_start_values();
    ports.play_cue("R_21");
    announcer.next(m.state);
    for (const SessionItem& item : session.items) {
      clock.now = item.us;
      switch (item.what) {
        case SessionItem::What::event:
          hands.handle(item.event);
          break;
        case SessionItem::What::window:
          hands.set_window_size(item.width, item.height);
          break;
        case SessionItem::What::tick: {
          machine::WindowTimer& t = item.timer == 1 ? m.Timer1 : m.Timer2;
          const std::optional<int64_t> due = t.due_us();
          if (!due || *due > item.at_us) {
            throw Desync(at_line(item) + "the session has a tick of Timer" +
                         std::to_string(item.timer) + " at " + std::to_string(item.at_us) +
                         " us, but the rules have " +
                         (due ? "it due at " + std::to_string(*due) + " us" : "it stopped"));
          }
          clock.now = item.at_us;
          out << item.at_us / 1000 << " tick Timer" << item.timer << '\n';
          t.fire_at(item.at_us);
          break;
        }
        case SessionItem::What::draw:
          draws.check_taken(item);
          break;
        case SessionItem::What::probe:
          probes.check_taken(item);
          break;
        case SessionItem::What::step:
          if (const std::string news = announcer.next(m.state); !news.empty()) {
            out << item.us / 1000 << " news " << news << '\n';
          }
          break;
      }
    }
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
