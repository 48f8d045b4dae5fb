// Random sessions of every hand at once, through the hands into the rules on a virtual clock with
// random draws, and what must hold whatever a player does: nothing is staked while the lamps or
// the double-up run (from the first tick; START's press itself leaves the table open until the
// run's first tick, 0.4 s later, as the rules have it),
// the mouse never moves a swipe's stakes to another slot, and every announcement agrees with the
// state it speaks of. Mouse, wheel (every unit), keys (with repeats and modifiers) and several
// fingers interleave, and touches are taken away as a focus change or a system gesture takes
// them. Seeded: a failure names its seed. FM_PROPERTY_RUNS sets how many sessions (a long run by
// hand: FM_PROPERTY_RUNS=20000).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <utility>

#include "board/announce.h"
#include "input/hands.h"
#include "machine/amounts.h"
#include "machine/regions.h"
#include "machine/rules.h"
#include "session/rules_form.h"

namespace board {
namespace {

int runs() {
  const char* n = std::getenv("FM_PROPERTY_RUNS");
  const int v = n != nullptr ? std::atoi(n) : 0;
  return v > 0 ? v : 200;
}

class RandomPorts : public machine::Ports {
 public:
  explicit RandomPorts(std::mt19937& rng) : rng_(rng) {}
  void play_cue(std::string_view) override {}
  void set_caption(std::string_view) override {}
  int random_below(int bound) override {
    return std::uniform_int_distribution<int>(0, bound - 1)(rng_);
  }

 private:
  std::mt19937& rng_;
};

// A point a player aims at: mostly the buttons, sometimes anywhere on the board or beyond it.
std::pair<int, int> aim(std::mt19937& rng) {
  auto in = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  switch (in(0, 9)) {
    case 0:
    case 1:
    case 2:
    case 3:
      return {in(14, 385), in(492, 546)};  // the bet buttons
    case 4:
    case 5:
      return {in(267, 374), in(555, 588)};  // START
    case 6:
      return {in(24, 144), in(559, 587)};  // BIG and SMALL
    case 7:
      return {in(-50, 450), in(-50, 650)};
    default:
      return {in(0, 399), in(0, 599)};
  }
}

// The fingers down, and the one that swipes: the first to come down while none was, with the
// slot it came down on.
struct Fingers {
  std::set<int64_t> down;
  int64_t first = -1;
  int slot = 0;
};

// One random raw event at `ms`; `fingers` kept up to date.
input::RawEvent random_event(std::mt19937& rng, uint32_t ms, Fingers& fingers) {
  using input::EventKind;
  auto in = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  input::RawEvent e;
  e.ms = ms;
  const auto [x, y] = aim(rng);
  switch (in(0, 11)) {
    case 0:
    case 1:
      e.kind = EventKind::mouse_move;
      break;
    case 2:
      e.kind = EventKind::mouse_down;
      e.button = in(0, 3) == 0 ? input::kButtonRight : input::kButtonLeft;
      e.clicks = in(1, 3);
      break;
    case 3:
      e.kind = EventKind::mouse_up;
      e.button = input::kButtonLeft;
      break;
    case 4: {
      e.kind = EventKind::wheel;
      const int unit = in(0, 4);
      e.unit = static_cast<input::WheelUnit>(unit);
      const double sizes[] = {1, 0.25, 120, 12.5, 3};  // a notch, a fraction, pixels, lines
      e.wheel = sizes[in(0, 4)] * (in(0, 5) == 0 ? -1 : 1) * (unit == 4 ? 0.5 : 1);
      break;
    }
    case 5: {
      e.kind = EventKind::key_down;
      const int32_t keys[] = {'1', '3', '8', ' ', '\r', 'b', 's', 'm', 'x', input::kKeyPad1 + 4};
      e.key = keys[in(0, 9)];
      e.mods = in(0, 5) == 0 ? uint16_t(input::kModCtrl) : uint16_t(0);
      e.repeat = in(0, 3) == 0;
      break;
    }
    case 6:
    case 7: {
      e.kind = EventKind::touch_down;
      e.finger = in(0, 2);
      e.css_y = y;
      if (fingers.down.empty()) {
        fingers.first = e.finger;
        fingers.slot = machine::bet_slot_at(x, y);
      }
      fingers.down.insert(e.finger);
      break;
    }
    case 8:
    case 9:
    case 10:
      e.kind = EventKind::touch_move;
      e.finger = in(0, 2);
      e.css_y = y + in(-30, 80);
      break;
    default:
      // A finger lifted, or every finger taken away (the page lost the focus, a system gesture).
      if (in(0, 2) == 0) {
        e.kind = EventKind::touch_cancel;
        e.finger = in(0, 2);
      } else {
        e.kind = EventKind::touch_up;
        e.finger = in(0, 2);
      }
      fingers.down.erase(e.finger);
      if (e.finger == fingers.first) {
        fingers.first = -1;
      }
      break;
  }
  e.x = x;
  e.y = y;
  return e;
}

// Checks `said` against the state it was said of; `before_double` is the win a double-up
// gambled. Returns what disagrees, or "".
std::string disagreement(const std::string& said, const machine::MachineState& s,
                         int32_t before_double) {
  std::smatch m;
  static const std::regex meters("[Ww]in (\\d+), credits (\\d+)$");
  if (!std::regex_search(said, m, meters)) {
    return "no meters";
  }
  if (std::stol(m[1]) != s.win || std::stol(m[2]) != s.credits) {
    return "the meters are win " + std::to_string(s.win) + ", credits " + std::to_string(s.credits);
  }
  static const std::regex bet("slot (\\d) (\\d+)(,|;)");
  if (said.rfind("Bets ", 0) == 0 || said.find("bets ") != std::string::npos) {
    for (auto it = std::sregex_iterator(said.begin(), said.end(), bet);
         it != std::sregex_iterator(); ++it) {
      const int k = std::stoi((*it)[1]);
      if (std::stol((*it)[2]) != s.bets[size_t(k - 1)]) {
        return "slot " + std::to_string(k) + " has " + std::to_string(s.bets[size_t(k - 1)]);
      }
    }
  }
  static const std::regex lamp("^Lamp (\\d+) stops: (no slot pays|slot (\\d) pays (\\d+));");
  if (std::regex_search(said, m, lamp)) {
    const int slot = machine::paying_slot(s.lamp_pos);
    if (std::stoi(m[1]) != s.lamp_pos) {
      return "the lamp is " + std::to_string(s.lamp_pos);
    }
    if (m[3].matched ? std::stoi(m[3]) != slot || std::stol(m[4]) != s.win : slot != 0) {
      return "lamp " + std::to_string(s.lamp_pos) + " pays slot " + std::to_string(slot);
    }
  }
  static const std::regex gamble(
      "^Double-up on (big|small): it stops on (big|small); win (doubled|lost)");
  if (std::regex_search(said, m, gamble)) {
    const bool big = s.bigsmall_choice == machine::kChoiceBig;
    const bool doubled = m[3] == "doubled";
    if ((m[1] == "big") != big) {
      return "the player chose " + std::string(big ? "big" : "small");
    }
    if ((m[1] == m[2]) != doubled) {
      return "the side it stops on contradicts the result";
    }
    if (doubled ? s.win != 2 * int64_t(before_double) : s.win != 0) {
      return "the win gambled was " + std::to_string(before_double);
    }
  }
  return {};
}

TEST(PlayProperties, RandomSessionsOfEveryHand) {
  for (int run = 0; run < runs(); ++run) {
    std::mt19937 rng(static_cast<uint32_t>(run));
    machine::ManualClock clock;
    RandomPorts ports(rng);
    machine::Machine m(clock, ports);
    session::RulesForm form(m);
    input::Hands hands(form, [&m] { return std::pair{m.state.mouse_x, m.state.mouse_y}; });
    Announcer news;
    m.set_start_values();
    news.next(m.state);
    Fingers fingers;
    int32_t gambled = 0;
    uint32_t ms = 0;
    std::string failed;
    auto check = [&](const char* after) {
      if (const std::string said = news.next(m.state); !said.empty()) {
        if (const std::string why = disagreement(said, m.state, gambled); !why.empty()) {
          failed = std::string("after ") + after + ", \"" + said + "\": " + why;
        }
      }
      if (!m.state.busy) {
        gambled = m.state.win;  // a double-up gambles the win showing when it begins
      }
    };
    for (int step = 0; step < 400 && failed.empty(); ++step) {
      ms += std::uniform_int_distribution<uint32_t>(0, 700)(rng);
      // The ticks due by then, each at its own time (time that passes without a stall).
      while (machine::WindowTimer* t = m.timers().next_due_by(int64_t(ms) * 1000)) {
        clock.now = *t->due_us();
        t->fire_at(clock.now);
        check("a tick");
      }
      clock.now = int64_t(ms) * 1000;
      const machine::MachineState before = m.state;
      const input::RawEvent e = random_event(rng, ms, fingers);
      hands.handle(e);
      if (before.busy && m.state.bets != before.bets) {
        failed = "a bet changed while the lamps or the double-up ran, by event kind " +
                 std::to_string(int(e.kind));
      }
      if (e.kind == input::EventKind::mouse_move && m.state.bets != before.bets) {
        failed = "a mouse move staked";
      }
      if (e.kind == input::EventKind::touch_move && fingers.down.size() == 1 &&
          e.finger == fingers.first) {
        for (int k = 0; k < machine::kSlots; ++k) {
          if (k + 1 != fingers.slot && m.state.bets[size_t(k)] > before.bets[size_t(k)]) {
            failed = "a swipe from slot " + std::to_string(fingers.slot) + " staked on slot " +
                     std::to_string(k + 1);
          }
        }
      }
      check("an event");
    }
    ASSERT_EQ(failed, "") << "seed " << run;
  }
}

}  // namespace
}  // namespace board
