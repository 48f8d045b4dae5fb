// The session player: recorded raw events through the hands into the rules, ticks and draws as
// recorded, checked against what the rules ask for at each point.
#include "session/player.h"

#include <climits>
#include <utility>

#include "session/rules_form.h"

namespace session {
namespace {

// Plays a recorded session against the live rules and stops at the first disagreement. play_until
// walks the items in file order, feeding events and window sizes to the hands and ticks to the
// timers. While these run, the rules call back through the ports and the border probe into draw
// and probe, which hand out the recorded answers in order. The two directions meet in the cursors:
// when play_until reaches a draw or probe whose answer nobody has taken yet, the rules have parted
// ways with the recording. replay wires all this to a manual clock and turns a Desync into an
// error message.
std::string at_line(const SessionItem& item) {
  return "line " + std::to_string(item.line) + ": ";
}

// Random numbers come from the recording here, not from a generator. Stamps are cut to whole
// milliseconds, so 1999 us is written as 1. Only references are held: clock, out and player must
// outlive this object.
class ReplayPorts : public machine::Ports {
 public:
  ReplayPorts(const machine::ManualClock& clock, std::string& out, SessionPlayer& player)
      : clock_(clock), out_(out), player_(player) {}
  void play_cue(std::string_view name) override {
    out_ += std::to_string(clock_.now / 1000) + " cue " + std::string(name) + '\n';
  }
  void set_caption(std::string_view text) override {
    out_ += std::to_string(clock_.now / 1000) + " caption " + std::string(text) + '\n';
  }
  int random_below(int bound) override { return player_.draw(bound); }

 private:
  const machine::ManualClock& clock_;
  std::string& out_;
  SessionPlayer& player_;
};

}  // namespace

// The indexes point into session.items, so the session must outlive the player and its items must
// not be added to or moved meanwhile.
SessionPlayer::SessionPlayer(const Session& session) : session_(session) {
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
  // An answer counts only for the same question: a recorded 7 below 10 answers draw(10), while
  // draw(8) throws.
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

// next_ is kept between calls, so each call goes on where the last one stopped.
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
        // A tick may come late but not early. With base_us 5000 and at_us 2000, a timer due at
        // 6500 may tick, one due at 7500 throws.
        if (!due || *due > t.base_us + item.at_us) {
          throw Desync(
              at_line(item) + "the session has a tick of Timer" + std::to_string(item.timer) +
              " at " + std::to_string(item.at_us) + " us, but the rules have " +
              (due ? "it due at " + std::to_string(*due - t.base_us) + " us" : "it stopped"));
        }
        // The item's time may be later than the tick's own, as the recorder keeps times from going
        // back; the rules must run at the tick's own.
        t.set_clock(item.at_us);
        t.ticked(item.timer, item.at_us);
        timer.fire_at(t.base_us + item.at_us);
        break;
      }
      case SessionItem::What::draw:
        // Both pointers go into session_.items, so comparing them compares places in the
        // recording. An earlier item must already have made the rules take this draw.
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

bool replay(const Session& session, std::string& out, const News& news, std::string& error) {
  SessionPlayer player(session);
  machine::ManualClock clock;
  ReplayPorts ports(clock, out, player);
  machine::Machine m(clock, ports);
  RulesForm form(m);
  input::Hands hands(form, [&m] { return std::pair{m.state.mouse_x, m.state.mouse_y}; });
  hands.set_border_probe([&player] { return player.probe(); });
  // base_us keeps its default 0, since the recorded times are put on this clock unshifted.
  const SessionPlayer::Target target{
      m, hands, [&clock](int64_t us) { clock.now = us; },
      [&out](int timer, int64_t at_us) {
        out += std::to_string(at_us / 1000) + " tick Timer" + std::to_string(timer) + '\n';
      },
      [&](int64_t us) {
        if (const std::string said = news(m.state); !said.empty()) {
          out += std::to_string(us / 1000) + " news " + said + '\n';
        }
      }};
  try {
    // As the game starts: start values, then the start-up cue.
    m.set_start_values();
    ports.play_cue("R_21");
    // The answer is dropped, so the start state gives no news line.
    news(m.state);
    player.play_until(INT64_MAX, target);
  } catch (const Desync& d) {
    // Lines added to out before the break stay there.
    error = d.what();
    return false;
  }
  return true;
}

}  // namespace session
