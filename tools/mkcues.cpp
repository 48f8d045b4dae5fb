// mkcues: the little synthesiser that writes the game's sound cues from their text recipes.
//
// Usage: mkcues [-v] <out-dir> <recipe.cue>...
// Each recipe "<name>.cue" becomes "<out-dir>/<name>.wav": a RIFF WAVE file, PCM, mono,
// 44100 samples per second, 8-bit unsigned, with exactly the "fmt " and "data" chunks (and the
// pad byte after odd-length data). With -v it prints a line of facts about each cue it writes.
//
// The recipe format is described in cue_recipe.h.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cue_recipe.h"
#include "cue_synth.h"

namespace {

void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v & 0xFF));
  b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

void put_tag(std::vector<uint8_t>& b, std::string_view tag) {
  b.insert(b.end(), tag.begin(), tag.end());
}

std::vector<uint8_t> wave_file(const std::vector<uint8_t>& samples) {
  const auto data_size = static_cast<uint32_t>(samples.size());
  const uint32_t pad = data_size % 2;
  std::vector<uint8_t> b;
  b.reserve(44 + samples.size() + pad);
  put_tag(b, "RIFF");
  put32(b, 4 + (8 + 16) + (8 + data_size + pad));
  put_tag(b, "WAVE");
  put_tag(b, "fmt ");
  put32(b, 16);
  put16(b, 1);            // PCM
  put16(b, 1);            // mono
  put32(b, cues::kRate);  // samples per second
  put32(b, cues::kRate);  // bytes per second: one byte a sample
  put16(b, 1);            // block alignment
  put16(b, 8);            // bits per sample
  put_tag(b, "data");
  put32(b, data_size);
  b.insert(b.end(), samples.begin(), samples.end());
  if (pad != 0) {
    b.push_back(0);
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool verbose = false;
  if (!args.empty() && args[0] == "-v") {
    verbose = true;
    args.erase(args.begin());
  }
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: mkcues [-v] <out-dir> <recipe.cue>...\n");
    return 2;
  }
  const std::filesystem::path out_dir = args[0];
  std::error_code ec;
  std::filesystem::create_directories(out_dir, ec);
  if (ec) {
    std::fprintf(stderr, "mkcues: cannot create %s: %s\n", out_dir.c_str(), ec.message().c_str());
    return 1;
  }
  for (size_t i = 1; i < args.size(); ++i) {
    try {
      cues::Recipe recipe = cues::read_recipe(args[i]);
      cues::Rendered cue = cues::render(recipe);
      std::vector<uint8_t> bytes = wave_file(cue.samples);
      std::filesystem::path out = out_dir / (recipe.name + ".wav");
      std::ofstream file(out, std::ios::binary | std::ios::trunc);
      file.write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
      file.close();
      if (!file) {
        std::fprintf(stderr, "mkcues: cannot write %s\n", out.c_str());
        return 1;
      }
      if (verbose) {
        auto [lo, hi] = std::minmax_element(cue.samples.begin(), cue.samples.end());
        std::printf("%s: %zu samples (%.2f s), tempo %.1f, music ends at %.2f s, range %d..%d,",
                    recipe.name.c_str(), cue.samples.size(),
                    static_cast<double>(cue.samples.size()) / cues::kRate, cue.tempo,
                    cue.music_seconds, *lo, *hi);
        for (const cues::Voice& v : recipe.voices) {
          std::printf(" %s=%g", v.name.c_str(), cues::voice_beats(v));
        }
        std::printf(" beats\n");
      }
    } catch (const cues::RecipeError& e) {
      std::fprintf(stderr, "mkcues: %s\n", e.what());
      return 1;
    }
  }
  return 0;
}
