// Keys: each one is the pointer event it stands for, at its button, a table of what goes in and
// the form's pointer events that come out.
#include "input/keys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "machine/regions.h"
#include "tests/input/recorder.h"

namespace input {
namespace {

using testing::Recorder;

RawEvent key(int32_t k, uint16_t mods = 0, bool repeat = false, int32_t scancode = 0) {
  RawEvent e;
  e.kind = EventKind::key_down;
  e.key = k;
  e.mods = mods;
  e.repeat = repeat;
  e.scancode = scancode;
  return e;
}

TEST(Keys, EachKeyIsThePointerEventItStandsFor) {
  struct Case {
    const char* what;
    std::vector<RawEvent> in;
    std::vector<std::string> out;
  };
  // The pointer rests at (5, 7), on no button; the bet buttons' middles are 34,519 (slot 1) ...
  // 364,519 (slot 8); START's is 320,571, BIG's 53,573, SMALL's 116,573.
  const std::vector<Case> cases = {
      {"1 is a notch on slot 1, the pointer taken there and back",
       {key('1')},
       {"move 34,519", "wheel-down at 34,519", "move 5,7"}},
      {"8 is a notch on slot 8", {key('8')}, {"move 364,519", "wheel-down at 364,519", "move 5,7"}},
      {"4 on the keypad is a notch on slot 4",
       {key(kKeyPad1 + 3)},
       {"move 176,519", "wheel-down at 176,519", "move 5,7"}},
      {"a held digit repeats its notch",
       {key('3'), key('3', 0, true)},
       {"move 129,519", "wheel-down at 129,519", "move 5,7", "move 129,519",
        "wheel-down at 129,519", "move 5,7"}},
      {"9 and 0 are no slot", {key('9'), key('0'), key(kKeyPad1 + 8)}, {}},
      {"Space presses START", {key(' ')}, {"down 320,571", "up 320,571"}},
      {"Enter presses START", {key('\r')}, {"down 320,571", "up 320,571"}},
      {"keypad Enter presses START", {key(kKeyPadEnter)}, {"down 320,571", "up 320,571"}},
      {"B presses BIG", {key('b')}, {"down 53,573", "up 53,573"}},
      {"S presses SMALL", {key('s')}, {"down 116,573", "up 116,573"}},
      {"Shift+S is still S", {key('s', kModShift)}, {"down 116,573", "up 116,573"}},
      {"M is the double-click alone", {key('m')}, {"dbl"}},
      {"a held START is one press", {key(' '), key(' ', 0, true)}, {"down 320,571", "up 320,571"}},
      {"Ctrl, Alt and the system key leave every key to the system",
       {key('1', kModCtrl), key('s', kModCtrl), key('b', kModAlt), key('m', kModSystem),
        key('\r', kModAlt)},
       {}},
      {"other keys do nothing",
       {key('\t'), key(kKeyUnknown), key(kKeyUnknown), key('\b'), key('a')},
       {}},
  };
  for (const Case& c : cases) {
    Recorder r;
    r.at_x = 5;
    r.at_y = 7;
    KeyTranslator keys(r, [&r] { return std::pair{r.at_x, r.at_y}; });
    for (const RawEvent& e : c.in) {
      keys.handle(e);
    }
    EXPECT_EQ(r.calls, c.out) << c.what;
    EXPECT_EQ(r.at_x, 5) << c.what << ": the pointer did not come back";
    EXPECT_EQ(r.at_y, 7) << c.what << ": the pointer did not come back";
  }
}

// The board's keys under six layouts, as the system reports them: what the key types and where it
// sits (USB scan codes: the top row's 1 is 30, B 5, S 22, M 16, the US semicolon 51, N 17, D 7).
// Letters act by what they type; digits by the digit, or by the top row where the layout makes
// them need Shift.
TEST(Keys, EveryLayoutWorksTheBoard) {
  struct Press {
    int32_t key, scancode;
    uint16_t mods;
  };
  struct Layout {
    const char* name;
    std::vector<Press> slots;  // the presses that must be slots 1, 2, ..., in order
    Press b, s, m;             // and BIG, SMALL, the max bet
    std::vector<Press> none;   // the US positions of B, S and M where they type something else
  };
  auto top_row = [](std::vector<int32_t> typed, uint16_t mods = 0) {
    std::vector<Press> out;
    for (size_t i = 0; i < typed.size(); ++i) {
      out.push_back({typed[i], kScanTopRow1 + int32_t(i), mods});
    }
    return out;
  };
  const std::vector<int32_t> digits = {'1', '2', '3', '4', '5', '6', '7', '8'};
  // A French keyboard's top row, unshifted: & é " ' ( - è _
  const std::vector<int32_t> azerty = {'&', 0xE9, '"', '\'', '(', '-', 0xE8, '_'};
  const std::vector<Layout> layouts = {
      {"US", top_row(digits), {'b', 5, 0}, {'s', 22, 0}, {'m', 16, 0}, {}},
      {"UK", top_row(digits), {'b', 5, 0}, {'s', 22, 0}, {'m', 16, 0}, {}},
      {"German", top_row(digits), {'b', 5, 0}, {'s', 22, 0}, {'m', 16, 0}, {{'z', 28, 0}}},
      {"French, the top row unshifted (the desktop's key codes)",
       top_row(azerty),
       {'b', 5, 0},
       {'s', 22, 0},
       {'m', 51, 0},
       {{',', 16, 0}}},
      {"French, the top row with Shift (a page's typed digits)",
       top_row(digits, kModShift),
       {'b', 5, kModShift},
       {'s', 22, kModShift},
       {'m', 51, kModShift},
       {{'?', 16, kModShift}}},
      {"Dvorak",
       top_row(digits),
       {'b', 17, 0},
       {'s', 51, 0},
       {'m', 16, 0},
       {{'x', 5, 0}, {'o', 22, 0}}},
      {"Colemak", top_row(digits), {'b', 5, 0}, {'s', 7, 0}, {'m', 16, 0}, {{'r', 22, 0}}},
  };
  auto press = [](const Press& p) { return key(p.key, p.mods, false, p.scancode); };
  for (const Layout& l : layouts) {
    Recorder r;
    KeyTranslator keys(r, [] { return std::pair{5, 7}; });
    for (size_t i = 0; i < l.slots.size(); ++i) {
      r.calls.clear();
      keys.handle(press(l.slots[i]));
      const auto& b = machine::bet_button[i];
      const std::string at =
          std::to_string((b.left + b.right) / 2) + "," + std::to_string((b.top + b.bottom) / 2);
      EXPECT_EQ(r.calls,
                (std::vector<std::string>{"move " + at, "wheel-down at " + at, "move 5,7"}))
          << l.name << ": the top row's key " << i + 1 << " must be slot " << i + 1;
    }
    r.calls.clear();
    keys.handle(press(l.b));
    keys.handle(press(l.s));
    keys.handle(press(l.m));
    EXPECT_EQ(r.calls, (std::vector<std::string>{"down 53,573", "up 53,573", "down 116,573",
                                                 "up 116,573", "dbl"}))
        << l.name << ": B, S and M act by the letters they type";
    r.calls.clear();
    for (const Press& p : l.none) {
      keys.handle(press(p));
    }
    EXPECT_EQ(r.calls, std::vector<std::string>{})
        << l.name << ": a key where a US keyboard has a board letter acts only by what it types";
  }
  // The top row's 9 and 0 are no slot, whatever they type.
  Recorder r;
  KeyTranslator keys(r, [] { return std::pair{5, 7}; });
  keys.handle(key(0xE7, 0, false, kScanTopRow1 + 8));  // French ç
  keys.handle(key(0xE0, 0, false, kScanTopRow1 + 9));  // French à
  EXPECT_EQ(r.calls, std::vector<std::string>{}) << "the top row's 9 and 0 are no slot";
}

TEST(Keys, TheirPointsLieInsideTheirButtons) {
  Recorder r;
  KeyTranslator keys(r, [] { return std::pair{0, 0}; });
  for (int slot = 1; slot <= 8; ++slot) {
    r.calls.clear();
    keys.notch_on_slot(slot);
    EXPECT_EQ(machine::bet_slot_at(r.at_x, r.at_y), 0) << "slot " << slot << ": not back at 0,0";
    ASSERT_GE(r.calls.size(), 1u);
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(r.calls[0].c_str(), "move %d,%d", &x, &y), 2) << r.calls[0];
    EXPECT_EQ(machine::bet_slot_at(x, y), slot)
        << "the notch of key " << slot << " is at " << x << "," << y;
  }
  const std::vector<std::pair<int32_t, machine::Region>> presses = {
      {' ', machine::start_button}, {'b', machine::big_button}, {'s', machine::small_button}};
  for (const auto& [k, region] : presses) {
    r.calls.clear();
    keys.handle(key(k));
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(r.calls.at(0).c_str(), "down %d,%d", &x, &y), 2) << r.calls[0];
    EXPECT_TRUE(region.contains(x, y))
        << "key " << k << " presses outside its button at " << x << "," << y;
  }
}

}  // namespace
}  // namespace input
