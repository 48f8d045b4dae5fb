// SDL's events turned into raw events. Page input is packed into SDL user events: the kind in the
// code's low byte and a touch's finger (or a wheel's unit) above it, the board pixel in data1 and
// the CSS height (in 1/64 pixels) or the mouse button and click count in data2; a wheel's amount
// whole, its double's 64 bits split over data1 and data2. Nothing is allocated per event.
#include "board/sdl_input.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace board {
namespace {

using input::EventKind;
using input::RawEvent;

constexpr double kCssFraction = 64.0;

// The kinds of page input, as the user event's code.
enum class PageInput : Sint32 {
  kTouchDown = 1,
  kTouchMove = 2,
  kTouchUp = 3,
  kWheel = 4,
  kMouseMove = 5,
  kMouseDown = 6,
  kMouseUp = 7,
  kTouchCancel = 8,
  kKey = 9,
};

// Fingers are numbered by the page from 0; more than this many at once is no hand.
constexpr int64_t kMaxFinger = 0x7fffff;

intptr_t pack_xy(int x, int y) {
  const uint32_t packed =
      (static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(x))) << 16) |
      static_cast<uint16_t>(static_cast<int16_t>(y));
  return static_cast<intptr_t>(packed);
}

int clamp16(int v) {
  return v < -32768 ? -32768 : v > 32767 ? 32767 : v;
}

bool push(PageInput kind, int x, int y, intptr_t data2, int64_t finger = 0) {
  const uint32_t type = page_input_type();
  if (type == 0) {
    return false;
  }
  // Board pixels and notch counts fit 16 bits with room to spare; beyond that they are clamped.
  SDL_Event e{};
  e.type = type;
  const int64_t f = finger < 0 ? 0 : finger > kMaxFinger ? kMaxFinger : finger;
  e.user.code = static_cast<Sint32>(kind) | static_cast<Sint32>(f << 8);
  e.user.data1 = reinterpret_cast<void*>(pack_xy(clamp16(x), clamp16(y)));
  e.user.data2 = reinterpret_cast<void*>(data2);
  return SDL_PushEvent(&e) == 1;
}

intptr_t pack_css(double css_y) {
  const double scaled =
      std::isfinite(css_y) ? std::fmax(-2e9, std::fmin(2e9, css_y * kCssFraction)) : 0;
  return static_cast<intptr_t>(std::lround(scaled));
}

// A wheel's amount exactly as it came (a browser's report may be any fraction), so that the page
// counts what a session records: the low 32 bits of the double in data1, the high in data2.
bool push_wheel(const RawEvent& w) {
  const uint32_t type = page_input_type();
  if (type == 0) {
    return false;
  }
  uint64_t bits = 0;
  std::memcpy(&bits, &w.wheel, sizeof bits);
  SDL_Event e{};
  e.type = type;
  e.user.code = static_cast<Sint32>(PageInput::kWheel) | (static_cast<Sint32>(w.unit) << 8);
  e.user.data1 = reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<uint32_t>(bits)));
  e.user.data2 = reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<uint32_t>(bits >> 32)));
  return SDL_PushEvent(&e) == 1;
}

double unpack_wheel(const SDL_Event& e) {
  const uint64_t low = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(e.user.data1));
  const uint64_t high = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(e.user.data2));
  const uint64_t bits = low | (high << 32);
  double v = 0;
  std::memcpy(&v, &bits, sizeof v);
  return std::isfinite(v) ? v : 0.0;
}

intptr_t pack_mouse(int button, int clicks) {
  const int c = clicks < 0 ? 0 : clicks > 255 ? 255 : clicks;
  return static_cast<intptr_t>((c << 8) | (button & 0xff));
}

bool read_page_input(const SDL_Event& e, RawEvent& out) {
  if (page_input_type() == 0 || e.type != page_input_type()) {
    return false;
  }
  const auto packed = static_cast<uint32_t>(reinterpret_cast<intptr_t>(e.user.data1));
  const int x = static_cast<int16_t>(static_cast<uint16_t>(packed >> 16));
  const int y = static_cast<int16_t>(static_cast<uint16_t>(packed & 0xffff));
  const intptr_t data2 = reinterpret_cast<intptr_t>(e.user.data2);
  out = RawEvent{};
  out.ms = e.user.timestamp;
  // The raw event of each kind of page input, by its code.
  static constexpr EventKind kKinds[] = {
      EventKind::none,         EventKind::touch_down, EventKind::touch_move, EventKind::touch_up,
      EventKind::wheel,        EventKind::mouse_move, EventKind::mouse_down, EventKind::mouse_up,
      EventKind::touch_cancel, EventKind::key_down};
  const Sint32 code = e.user.code & 0xff;
  out.finger = e.user.code >> 8;
  out.kind = code > 0 && code < Sint32(std::size(kKinds)) ? kKinds[code] : EventKind::none;
  if (out.kind == EventKind::key_down) {
    // The key code whole in data1; the scan code, the modifiers and the repeat in data2.
    out.key = static_cast<int32_t>(reinterpret_cast<intptr_t>(e.user.data1));
    out.scancode = static_cast<int32_t>(data2 & 0xffff);
    out.mods = static_cast<uint16_t>((data2 >> 16) & 0xff);
    out.repeat = ((data2 >> 24) & 1) != 0;
    out.finger = 0;
    return true;
  }
  if (out.kind == EventKind::wheel) {
    const Sint32 unit = e.user.code >> 8;
    out.unit = unit >= 0 && unit <= Sint32(input::WheelUnit::page) ? input::WheelUnit(unit)
                                                                   : input::WheelUnit::pixel;
    out.wheel = unpack_wheel(e);
    out.finger = 0;
    return true;
  }
  out.x = x;
  out.y = y;
  const bool mouse = out.kind == EventKind::mouse_move || out.kind == EventKind::mouse_down ||
                     out.kind == EventKind::mouse_up;
  if (mouse) {
    out.button = int(data2 & 0xff);
    out.clicks = int((data2 >> 8) & 0xff);
  } else {
    out.css_y = double(data2) / kCssFraction;
  }
  return true;
}

int32_t key_of(SDL_Keycode k) {
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) {
    return input::kKeyPad1 + static_cast<int32_t>(k - SDLK_KP_1);
  }
  if (k == SDLK_KP_0) {
    return input::kKeyPad0;
  }
  if (k == SDLK_KP_ENTER) {
    return input::kKeyPadEnter;
  }
  // SDL gives a key that types a character as that character (a letter in lower case).
  if (k > 0 && (k & SDLK_SCANCODE_MASK) == 0 && k < input::kKeyPad0) {
    return static_cast<int32_t>(k);
  }
  return input::kKeyUnknown;
}

uint16_t mods_of(Uint16 mod) {
  uint16_t m = 0;
  m |= (mod & KMOD_SHIFT) ? input::kModShift : 0;
  m |= (mod & KMOD_CTRL) ? input::kModCtrl : 0;
  m |= (mod & KMOD_ALT) ? input::kModAlt : 0;
  m |= (mod & KMOD_GUI) ? input::kModSystem : 0;
  return m;
}

}  // namespace

uint32_t page_input_type() {
  static const uint32_t type = [] {
    const Uint32 t = SDL_RegisterEvents(1);
    return t == static_cast<Uint32>(-1) ? 0u : t;
  }();
  return type;
}

bool push_page_input(const RawEvent& e) {
  switch (e.kind) {
    case EventKind::touch_down:
      return push(PageInput::kTouchDown, e.x, e.y, pack_css(e.css_y), e.finger);
    case EventKind::touch_move:
      return push(PageInput::kTouchMove, e.x, e.y, pack_css(e.css_y), e.finger);
    case EventKind::touch_up:
      return push(PageInput::kTouchUp, e.x, e.y, pack_css(e.css_y), e.finger);
    case EventKind::touch_cancel:
      return push(PageInput::kTouchCancel, e.x, e.y, pack_css(e.css_y), e.finger);
    case EventKind::wheel:
      return push_wheel(e);
    case EventKind::key_down: {
      const uint32_t type = page_input_type();
      if (type == 0) {
        return false;
      }
      SDL_Event k{};
      k.type = type;
      k.user.code = static_cast<Sint32>(PageInput::kKey);
      k.user.data1 = reinterpret_cast<void*>(static_cast<intptr_t>(e.key));
      k.user.data2 = reinterpret_cast<void*>(static_cast<intptr_t>(
          (e.scancode & 0xffff) | ((e.mods & 0xff) << 16) | (e.repeat ? 1 << 24 : 0)));
      return SDL_PushEvent(&k) == 1;
    }
    case EventKind::mouse_move:
      return push(PageInput::kMouseMove, e.x, e.y, pack_mouse(e.button, e.clicks));
    case EventKind::mouse_down:
      return push(PageInput::kMouseDown, e.x, e.y, pack_mouse(e.button, e.clicks));
    case EventKind::mouse_up:
      return push(PageInput::kMouseUp, e.x, e.y, pack_mouse(e.button, e.clicks));
    default:
      return false;
  }
}

bool to_raw_event(const SDL_Event& e, RawEvent& out) {
  out = RawEvent{};
  out.ms = e.common.timestamp;
  switch (e.type) {
    case SDL_MOUSEMOTION:
      out.kind = EventKind::mouse_move;
      out.x = e.motion.x;
      out.y = e.motion.y;
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL numbers the buttons as RawEvent does: 1 left, 2 middle, 3 right, then the others.
      out.kind = e.type == SDL_MOUSEBUTTONDOWN ? EventKind::mouse_down : EventKind::mouse_up;
      out.x = e.button.x;
      out.y = e.button.y;
      out.button = e.button.button;
      out.clicks = e.button.clicks;
      return true;
    case SDL_MOUSEWHEEL: {
      // SDL's amount is positive away from the player, unless the device says it is flipped;
      // tilt (x) is left out.
      const double amount = e.wheel.preciseY;
      out.kind = EventKind::wheel;
      out.unit = input::WheelUnit::notch;
      out.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? amount : -amount;
      return true;
    }
    case SDL_KEYDOWN:
      out.kind = EventKind::key_down;
      out.key = key_of(e.key.keysym.sym);
      out.scancode = static_cast<int32_t>(e.key.keysym.scancode);
      out.mods = mods_of(e.key.keysym.mod);
      out.repeat = e.key.repeat != 0;
      return true;
    default:
      return read_page_input(e, out);
  }
}

}  // namespace board
