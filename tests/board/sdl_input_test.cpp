// SDL's events as raw events: the wheel's sign and flip, SDL's buttons, key codes and modifiers,
// and page input carried through SDL's queue and back.
#include "board/sdl_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/pointer.h"
#include "tests/input/recorder.h"

namespace board {
namespace {

using input::EventKind;
using input::RawEvent;

// Builds SDL events by hand, converts them with to_raw_event and compares the raw fields. The
// wheel cases go one step further, through a PointerTranslator into a recorder, because what
// matters there is how many notches come out. The last test runs the other way first: raw events
// are pushed into SDL's real queue with push_page_input, then polled and converted back. That test
// alone needs SDL's event subsystem running; the others touch no queue.
SDL_Event wheel(float y, bool flipped = false, float x = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.preciseY = y;
  e.wheel.y = static_cast<Sint32>(y);
  e.wheel.preciseX = x;
  e.wheel.x = static_cast<Sint32>(x);
  e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  return e;
}

// The scancode is looked up from the key code, so the key test compares it with the event's own
// field and not with a fixed number.
SDL_Event key(SDL_Keycode k, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

// The form's events that SDL's mouse events raise through the pointer translator.
std::vector<std::string> through_pointer(const std::vector<SDL_Event>& in) {
  input::testing::Recorder r(false);
  // One translator takes the whole list, so a fraction left by one report can add to the next:
  // three reports of a third must end as a single wheel-down.
  input::PointerTranslator t(r);
  for (const SDL_Event& e : in) {
    RawEvent raw;
    // EXPECT and not ASSERT, since gtest's fatal checks can only return from a function that
    // returns void.
    EXPECT_TRUE(to_raw_event(e, raw));
    t.handle(raw);
  }
  return r.calls;
}

TEST(SdlInput, WheelReportsCountAsThePlayerTurnedThem) {
  struct Case {
    const char* what;
    std::vector<SDL_Event> in;
    std::vector<std::string> out;
  };
  // SDL counts a turn away from the player as positive, and a flipped direction means the sign is
  // reversed: +1 flipped is therefore a wheel-down. The last row caps one report at 1000 calls, so
  // a huge amount cannot keep the loop raising events.
  const std::vector<Case> cases = {
      {"one notch towards the player is one wheel-down", {wheel(-1)}, {"wheel-down"}},
      {"away from the player raises wheel-up", {wheel(1)}, {"wheel-up"}},
      {"a flipped report counts the other way", {wheel(1, true)}, {"wheel-down"}},
      {"a third of a notch three times is one notch",
       {wheel(-1.0f / 3), wheel(-1.0f / 3), wheel(-1.0f / 3)},
       {"wheel-down"}},
      {"sideways tilt raises nothing", {wheel(0, false, 3)}, {}},
      {"an absurd report counts as a thousand notches at most",
       {wheel(-1e30f)},
       std::vector<std::string>(1000, "wheel-down")},
  };
  for (const Case& c : cases) {
    // The whole list of calls is compared, so an extra event fails as surely as a missing one; an
    // empty list demands that nothing was raised.
    EXPECT_EQ(through_pointer(c.in), c.out) << c.what;
  }
}

TEST(SdlInput, ButtonsKeepSdlsNumbers) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  // SDL numbers this side button 4. It must come through as 4 and not be folded into left, middle
  // or right.
  e.button.button = SDL_BUTTON_X1;
  e.button.x = 12;
  e.button.y = 34;
  e.button.clicks = 2;
  RawEvent raw;
  ASSERT_TRUE(to_raw_event(e, raw));
  EXPECT_EQ(raw.kind, EventKind::mouse_down);
  EXPECT_EQ(raw.button, 4) << "a side button is none of the board's three";
  EXPECT_EQ(raw.clicks, 2);
  EXPECT_EQ(raw.x, 12);
  EXPECT_EQ(raw.y, 34);
  // The int casts give the three pairs one common type, which the braced list needs in order to be
  // deduced.
  for (const auto& [sdl, ours] : {std::pair{SDL_BUTTON_LEFT, int(input::kButtonLeft)},
                                  std::pair{SDL_BUTTON_MIDDLE, int(input::kButtonMiddle)},
                                  std::pair{SDL_BUTTON_RIGHT, int(input::kButtonRight)}}) {
    e.button.button = static_cast<Uint8>(sdl);
    ASSERT_TRUE(to_raw_event(e, raw));
    EXPECT_EQ(raw.button, ours) << "SDL's button " << sdl;
  }
}

TEST(SdlInput, KeysBecomeTheCharacterTheyTypeOrAKeyOfTheirOwn) {
  struct Case {
    const char* what;
    SDL_Event in;
    int32_t key;
    uint16_t mods;
    bool repeat;
  };
  // Left and right modifiers end as the same flag, and Shift leaves the letter as 's', not 'S'.
  // Keypad digits count up from kKeyPad1, so keypad 4 is kKeyPad1 + 3, while keypad 0 has a code
  // of its own. A key that types nothing is still delivered, as kKeyUnknown.
  const std::vector<Case> cases = {
      {"a digit", key(SDLK_3), '3', 0, false},
      {"a letter with Shift is the letter", key(SDLK_s, KMOD_LSHIFT), 's', input::kModShift, false},
      {"Space, held", key(SDLK_SPACE, KMOD_NONE, 1), ' ', 0, true},
      {"Enter", key(SDLK_RETURN), '\r', 0, false},
      {"keypad 4", key(SDLK_KP_4), input::kKeyPad1 + 3, 0, false},
      {"keypad 0", key(SDLK_KP_0), input::kKeyPad0, 0, false},
      {"keypad Enter", key(SDLK_KP_ENTER), input::kKeyPadEnter, 0, false},
      {"a key that types nothing", key(SDLK_F5), input::kKeyUnknown, 0, false},
      {"right Ctrl", key(SDLK_b, KMOD_RCTRL), 'b', input::kModCtrl, false},
      {"left Alt", key(SDLK_m, KMOD_LALT), 'm', input::kModAlt, false},
      {"the system key", key(SDLK_1, KMOD_RGUI), '1', input::kModSystem, false},
  };
  for (const Case& c : cases) {
    RawEvent raw;
    ASSERT_TRUE(to_raw_event(c.in, raw)) << c.what;
    EXPECT_EQ(raw.kind, EventKind::key_down) << c.what;
    EXPECT_EQ(raw.key, c.key) << c.what;
    EXPECT_EQ(raw.mods, c.mods) << c.what;
    EXPECT_EQ(raw.repeat, c.repeat) << c.what;
    EXPECT_EQ(raw.scancode, static_cast<int32_t>(c.in.key.keysym.scancode)) << c.what;
  }
}

TEST(SdlInput, OtherEventsAreNoInput) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  RawEvent raw;
  EXPECT_FALSE(to_raw_event(e, raw));
  // Only the press of a key becomes input; its release is turned down like a window event.
  e.type = SDL_KEYUP;
  EXPECT_FALSE(to_raw_event(e, raw));
}

// What the page pushes comes back out of SDL's queue as it went in, in order.
TEST(SdlInput, PageInputRoundTrip) {
  // SDL's queue has to be running before anything is pushed; 0 is success here.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  // Sets only the fields every case shares; the rest keep RawEvent's defaults until a case fills
  // them in.
  auto make = [](EventKind kind, int x, int y) {
    RawEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    return e;
  };
  std::vector<RawEvent> in;
  RawEvent touch = make(EventKind::touch_down, 129, 500);
  touch.css_y = 412.5;
  touch.finger = 3;
  in.push_back(touch);
  RawEvent move = make(EventKind::touch_move, 0, 0);
  move.css_y = -3.015625;  // a 64th of a pixel is kept
  in.push_back(move);
  RawEvent press = make(EventKind::mouse_down, 399, 599);
  press.button = input::kButtonLeft;
  press.clicks = 2;
  in.push_back(press);
  RawEvent notches = make(EventKind::wheel, 0, 0);
  notches.unit = input::WheelUnit::line;
  // A third has no exact binary form, so a trip through a float or a fixed-point number would show
  // up as a different value.
  notches.wheel = -1.0 / 3.0;  // a browser's report, kept to its last bit
  in.push_back(notches);
  RawEvent far = make(EventKind::mouse_move, 100000, -100000);  // clamped to 16 bits
  in.push_back(far);
  RawEvent cancelled = make(EventKind::touch_cancel, 0, 0);
  cancelled.finger = 1;
  in.push_back(cancelled);
  RawEvent typed = make(EventKind::key_down, 0, 0);  // a page's key: keypad 3, held, with Shift
  typed.key = input::kKeyPad1 + 2;
  typed.scancode = 32;
  typed.mods = input::kModShift;
  typed.repeat = true;
  in.push_back(typed);
  // Everything is queued before the first poll, so the test covers the order of the events as well
  // as their contents.
  for (const RawEvent& e : in) {
    ASSERT_TRUE(push_page_input(e));
  }
  std::vector<RawEvent> out;
  SDL_Event e;
  while (SDL_PollEvent(&e) == 1) {
    RawEvent raw;
    // SDL may put events of its own in the queue; those that are no input are dropped here, so
    // they do not shift the indexes checked below.
    if (to_raw_event(e, raw)) {
      out.push_back(raw);
    }
  }
  // Shut down before the checks, because a failing ASSERT leaves the function at once.
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
  // The checks below index out[0] to out[6], so a wrong count must end the test first.
  ASSERT_EQ(out.size(), in.size());
  EXPECT_EQ(out[0].kind, EventKind::touch_down);
  EXPECT_EQ(out[0].x, 129);
  EXPECT_EQ(out[0].y, 500);
  EXPECT_DOUBLE_EQ(out[0].css_y, 412.5);
  EXPECT_EQ(out[0].finger, 3) << "the finger's number travels with its touch";
  EXPECT_EQ(out[1].kind, EventKind::touch_move);
  EXPECT_DOUBLE_EQ(out[1].css_y, -3.015625);
  EXPECT_EQ(out[2].kind, EventKind::mouse_down);
  EXPECT_EQ(out[2].button, int(input::kButtonLeft));
  EXPECT_EQ(out[2].clicks, 2);
  EXPECT_EQ(out[2].x, 399);
  EXPECT_EQ(out[2].y, 599);
  EXPECT_EQ(out[3].kind, EventKind::wheel);
  EXPECT_EQ(out[3].unit, input::WheelUnit::line) << "a wheel report keeps its unit";
  // Plain equality on purpose: EXPECT_DOUBLE_EQ would let the last few bits differ.
  EXPECT_EQ(out[3].wheel, -1.0 / 3.0) << "a wheel report's amount travels exactly";
  // Wrapping to 16 bits would turn 100000 into -31072 and put the pointer on the opposite side;
  // clamping keeps it far out in the direction it went.
  EXPECT_EQ(out[4].x, 32767) << "beyond 16 bits is clamped, not wrapped";
  EXPECT_EQ(out[4].y, -32768) << "beyond 16 bits is clamped, not wrapped";
  EXPECT_EQ(out[5].kind, EventKind::touch_cancel) << "a cancelled touch is told from a lifted one";
  EXPECT_EQ(out[5].finger, 1);
  EXPECT_EQ(out[6].kind, EventKind::key_down);
  EXPECT_EQ(out[6].key, input::kKeyPad1 + 2) << "a key code beyond 16 bits travels whole";
  EXPECT_EQ(out[6].scancode, 32);
  EXPECT_EQ(out[6].mods, input::kModShift);
  EXPECT_TRUE(out[6].repeat);
}

}  // namespace
}  // namespace board
