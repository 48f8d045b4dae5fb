// board-frame: composes one board frame from an archive and a machine state, and writes it as a
// PNG. The window tests compare the game's screenshots with these frames pixel by pixel.
//
// Usage: board-frame ARCHIVE OUT.png [FIELD=VALUE ...]
//   FIELD: credits win lamp_pos odds_phase (both phases) odds_phase_a odds_phase_b bigsmall_pos
//          mouse_x mouse_y,
//          bets=a,b,c,d,e,f,g,h. Start values apply to everything not given.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "archive/assets.h"
#include "archive/png_image.h"
#include "draw/board_art.h"
#include "draw/canvas.h"
#include "draw/render.h"
#include "machine/state.h"

namespace {

// The whole text must be one number: from_chars takes no leading space or plus sign, and the end
// check refuses anything left over. "12x" returns false, though out may already hold 12.
bool to_int(std::string_view text, int32_t& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// Returns false for a missing '=', a bad number or an unknown field. A bets list can fail after
// some slots are written; main then stops, so a half-applied state is not drawn.
bool apply(machine::MachineState& s, std::string_view arg) {
  const size_t eq = arg.find('=');
  if (eq == std::string_view::npos) {
    return false;
  }
  const std::string_view field = arg.substr(0, eq);
  std::string_view value = arg.substr(eq + 1);
  if (field == "bets") {
    for (int k = 0; k < machine::kSlots; ++k) {
      const size_t comma = value.find(',');
      if (!to_int(value.substr(0, comma), s.bets[k])) {
        return false;
      }
      // Every number but the last must be followed by a comma, which fixes the count at kSlots.
      // With eight slots, a list of seven fails at k = 6, where no comma is found, and a list of
      // nine fails at k = 7, where one is.
      if ((comma == std::string_view::npos) != (k == machine::kSlots - 1)) {
        return false;
      }
      value = comma == std::string_view::npos ? value : value.substr(comma + 1);
    }
    return true;
  }
  int32_t v = 0;
  if (!to_int(value, v)) {
    return false;
  }
  if (field == "credits") {
    s.credits = v;
  } else if (field == "win") {
    s.win = v;
  } else if (field == "lamp_pos") {
    s.lamp_pos = v;
  } else if (field == "odds_phase") {
    // Arguments apply from left to right, so a later odds_phase_a or odds_phase_b can still set
    // one phase apart from the other.
    s.odds_phase_a = s.odds_phase_b = v;
  } else if (field == "odds_phase_a") {
    s.odds_phase_a = v;
  } else if (field == "odds_phase_b") {
    s.odds_phase_b = v;
  } else if (field == "bigsmall_pos") {
    s.bigsmall_pos = v;
  } else if (field == "mouse_x") {
    s.mouse_x = v;
  } else if (field == "mouse_y") {
    s.mouse_y = v;
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: board-frame ARCHIVE OUT.png [FIELD=VALUE ...]\n");
    return 2;
  }
  machine::MachineState s;
  // This must come before the loop, or the start values would overwrite the fields given as
  // arguments.
  machine::set_start_values(s);
  for (int i = 3; i < argc; ++i) {
    if (!apply(s, argv[i])) {
      std::fprintf(stderr, "board-frame: cannot use '%s'\n", argv[i]);
      return 2;
    }
  }
  std::string error;
  auto assets = archive::load_assets(argv[1], error);
  if (assets) {
    error = archive::check_board_needs(*assets);
  }
  // An empty error is what allows *assets to be dereferenced here, so load_assets has to leave a
  // message whenever it returns nothing.
  auto art = error.empty() ? draw::find_board_art(*assets) : std::nullopt;
  if (!art) {
    std::fprintf(stderr, "board-frame: %s\n", error.c_str());
    return 1;
  }
  draw::Canvas canvas;
  canvas.clear(0);
  draw::AsphyreDevice1Render(canvas, *art, s);
  const uint32_t* px = canvas.pixels();
  // The pixels are copied as one unbroken run, which needs the canvas to be exactly kFrameWidth
  // wide with no padding between rows.
  archive::Image frame{draw::kFrameWidth, draw::kFrameHeight,
                       std::vector<uint32_t>(px, px + draw::kFrameWidth * draw::kFrameHeight)};
  if (!archive::write_png_file(argv[2], frame, error)) {
    std::fprintf(stderr, "board-frame: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
