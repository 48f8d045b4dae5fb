// One full board frame composed, beside a plain copy of a 400 x 600 frame in the same run.
// The compose figure is read as a ratio to the copy.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "archive/assets.h"
#include "draw/board_art.h"
#include "draw/canvas.h"
#include "draw/render.h"
#include "machine/state.h"

namespace {

constexpr size_t kPixels = size_t{draw::kFrameWidth} * draw::kFrameHeight;

void BM_CopyFrame(benchmark::State& st) {
  std::vector<uint32_t> from(kPixels, 0xFF203040), to(kPixels);
  for (auto _ : st) {
    std::memcpy(to.data(), from.data(), kPixels * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyFrame);

const archive::Assets* load() {
  static std::optional<archive::Assets> assets = [] {
    std::string error;
    auto a = archive::load_assets(FM_BUILD_DIR "/res.asdb", error);
    if (!a) {
      std::fprintf(stderr, "frame_bench: %s\n", error.c_str());
      std::exit(1);
    }
    return a;
  }();
  return &*assets;
}

// A busy frame: every draw the board can issue at once (lamp, both odds, double-up, a lit
// button) and seven-digit meters.
void BM_ComposeFrame(benchmark::State& st) {
  auto art = draw::find_board_art(*load());
  if (!art) {
    st.SkipWithError("the archive lacks the board's art");
    return;
  }
  machine::MachineState s;
  machine::set_start_values(s);
  s.credits = 1234567;
  s.win = 19700;
  s.bets = {1, 99, 197, 5, 10, 20, 30, 40};
  s.lamp_pos = 13;
  s.odds_phase_a = s.odds_phase_b = 2;
  s.bigsmall_pos = 1;
  s.mouse_x = 300;
  s.mouse_y = 570;
  draw::Canvas canvas;
  for (auto _ : st) {
    canvas.clear(0);
    draw::AsphyreDevice1Render(canvas, *art, s);
    benchmark::DoNotOptimize(canvas.pixels());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ComposeFrame);

}  // namespace

BENCHMARK_MAIN();
