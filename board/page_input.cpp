// Page input packed into SDL user events: the kind as the code, the board pixel in data1 and the
// CSS height (in 1/64 pixels) or the mouse button and click count in data2, so that nothing is
// allocated per event.
#include "board/page_input.h"

#include <cmath>
#include <cstdint>

namespace board {
namespace {

constexpr double kCssFraction = 64.0;

intptr_t pack_xy(int x, int y) {
  const uint32_t packed =
      (static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(x))) << 16) |
      static_cast<uint16_t>(static_cast<int16_t>(y));
  return static_cast<intptr_t>(packed);
}

bool push(PageInput kind, int x, int y, intptr_t data2) {
  const uint32_t type = page_input_type();
  if (type == 0) {
    return false;
  }
  // Board pixels and notch counts fit 16 bits with room to spare; beyond that they are clamped.
  auto clamp16 = [](int v) { return v < -32768 ? -32768 : v > 32767 ? 32767 : v; };
  SDL_Event e{};
  e.type = type;
  e.user.code = static_cast<Sint32>(kind);
  e.user.data1 = reinterpret_cast<void*>(pack_xy(clamp16(x), clamp16(y)));
  e.user.data2 = reinterpret_cast<void*>(data2);
  return SDL_PushEvent(&e) == 1;
}

}  // namespace

uint32_t page_input_type() {
  static const uint32_t type = [] {
    const Uint32 t = SDL_RegisterEvents(1);
    return t == static_cast<Uint32>(-1) ? 0u : t;
  }();
  return type;
}

bool push_page_input(PageInput kind, int x, int y, double css_y) {
  const double scaled =
      std::isfinite(css_y) ? std::fmax(-2e9, std::fmin(2e9, css_y * kCssFraction)) : 0;
  return push(kind, x, y, static_cast<intptr_t>(std::lround(scaled)));
}

bool push_page_mouse(PageInput kind, int x, int y, int button, int clicks) {
  const int c = clicks < 0 ? 0 : clicks > 255 ? 255 : clicks;
  return push(kind, x, y, static_cast<intptr_t>((c << 8) | (button & 0xff)));
}

SDL_Event mouse_event_of(const PageInputEvent& p) {
  SDL_Event e{};
  if (p.kind == PageInput::kMouseMove) {
    e.type = SDL_MOUSEMOTION;
    e.motion.x = p.x;
    e.motion.y = p.y;
  } else {
    e.type = p.kind == PageInput::kMouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = static_cast<Uint8>(p.button);
    e.button.clicks = static_cast<Uint8>(p.clicks);
    e.button.x = p.x;
    e.button.y = p.y;
  }
  e.common.timestamp = p.ms;
  return e;
}

bool read_page_input(const SDL_Event& e, PageInputEvent& out) {
  if (page_input_type() == 0 || e.type != page_input_type()) {
    return false;
  }
  const auto packed = static_cast<uint32_t>(reinterpret_cast<intptr_t>(e.user.data1));
  out.kind = static_cast<PageInput>(e.user.code);
  out.x = static_cast<int16_t>(static_cast<uint16_t>(packed >> 16));
  out.y = static_cast<int16_t>(static_cast<uint16_t>(packed & 0xffff));
  const intptr_t data2 = reinterpret_cast<intptr_t>(e.user.data2);
  const bool mouse = out.kind == PageInput::kMouseMove || out.kind == PageInput::kMouseDown ||
                     out.kind == PageInput::kMouseUp;
  out.css_y = mouse ? 0 : double(data2) / kCssFraction;
  out.button = mouse ? int(data2 & 0xff) : 0;
  out.clicks = mouse ? int((data2 >> 8) & 0xff) : 0;
  out.ms = e.user.timestamp;
  return true;
}

}  // namespace board
