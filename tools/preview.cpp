// board-preview: composes one board from an archive's artwork, headless, and writes it as a
// PNG, so the pictures can be judged together at their real places.
//
//   board-preview ARCHIVE OUT.png [--lamp N] [--phase P] [--bigsmall B] [--mouse X Y]
//                                 [--credits N] [--win N] [--bets N]
//
// Without options it shows everything that lights at once: lamp 1, both odds indicators and the
// double-up indicator at their first place, and the start button under the pointer.
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

#include "board/assets.h"
#include "board/board_art.h"
#include "board/canvas.h"
#include "board/image.h"
#include "board/png_image.h"
#include "board/render.h"
#include "machine/state.h"

namespace {

[[noreturn]] void fail(const std::string& message) {
  throw std::runtime_error(message);
}

int parse_int(const std::string& text) {
  size_t used = 0;
  int v = 0;
  try {
    v = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size()) {
    fail("\"" + text + "\" is not a whole number");
  }
  return v;
}

machine::MachineState parse_state(int argc, char** argv) {
  machine::MachineState s;
  s.credits = 5000;
  s.lamp_pos = 1;
  s.odds_phase_a = s.odds_phase_b = 1;
  s.bigsmall_pos = 1;
  s.mouse_x = 300;  // inside the start button
  s.mouse_y = 570;
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&] {
      if (i + 1 >= argc) {
        fail(a + " needs a number");
      }
      return parse_int(argv[++i]);
    };
    if (a == "--lamp") {
      s.lamp_pos = next();
    } else if (a == "--phase") {
      s.odds_phase_a = s.odds_phase_b = next();
    } else if (a == "--bigsmall") {
      s.bigsmall_pos = next();
    } else if (a == "--mouse") {
      s.mouse_x = next();
      s.mouse_y = next();
    } else if (a == "--credits") {
      s.credits = next();
    } else if (a == "--win") {
      s.win = next();
    } else if (a == "--bets") {
      s.bets.fill(next());
    } else {
      fail("unknown option " + a);
    }
  }
  if (s.credits < 0 || s.win < 0 || s.bets[0] < 0) {
    fail("the meters and bets are never negative");
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc < 3) {
      fail(
          "usage: board-preview ARCHIVE OUT.png [--lamp N] [--phase P] [--bigsmall B] "
          "[--mouse X Y] [--credits N] [--win N] [--bets N]");
    }
    const std::filesystem::path archive = argv[1];
    const std::filesystem::path out = argv[2];
    const machine::MachineState s = parse_state(argc, argv);

    // The loader would create a missing archive; a preview only ever reads one.
    if (!std::filesystem::is_regular_file(archive)) {
      fail(archive.string() + ": no such archive");
    }
    std::string error;
    const auto assets = board::load_assets(archive, error);
    if (!assets) {
      fail(error);
    }
    const auto art = board::find_board_art(*assets);
    if (!art) {
      fail(archive.string() + ": " + board::check_board_needs(*assets));
    }

    board::Canvas canvas;
    canvas.clear(0xFF000000);
    board::AsphyreDevice1Render(canvas, *art, s);
    const uint32_t* pixels = canvas.pixels();
    board::Image frame{board::kFrameWidth, board::kFrameHeight, {}};
    frame.pixels.assign(pixels, pixels + size_t{board::kFrameWidth} * board::kFrameHeight);
    if (!board::write_png_file(out, frame, error)) {
      fail(error);
    }
  } catch (const std::exception& e) {
    std::cerr << "board-preview: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
