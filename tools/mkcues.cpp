// mkcues: the little synthesiser that writes the game's sound cues from their text recipes.
//
// Usage: mkcues [-v] <out-dir> <recipe.cue>...
// Each recipe "<name>.cue" becomes "<out-dir>/<name>.wav": a RIFF WAVE file, PCM, mono,
// 44100 samples per second, 8-bit unsigned, with exactly the "fmt " and "data" chunks (and the
// pad byte after odd-length data). With -v it prints a line of facts about each cue it writes.
//
// The recipe format is described in sound/synth/cue_recipe.h.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "sound/synth/cue_recipe.h"
#include "sound/synth/cue_synth.h"
#include "sound/synth/cue_wave.h"

namespace {

// Reads and checks the recipe file at `path`; the cue's name is the file's stem.
sound::Recipe read_recipe(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw sound::RecipeError(path.string() + ": cannot open the recipe");
  }
  std::ostringstream text;
  text << in.rdbuf();
  return sound::parse_recipe(text.str(), path.stem().string(), path.string());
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
      sound::Recipe recipe = read_recipe(args[i]);
      sound::Rendered cue = sound::render(recipe);
      std::vector<uint8_t> bytes = sound::wave_file(cue.samples);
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
                    static_cast<double>(cue.samples.size()) / sound::kRate, cue.tempo,
                    cue.music_seconds, *lo, *hi);
        for (const sound::Voice& v : recipe.voices) {
          std::printf(" %s=%g", v.name.c_str(), sound::voice_beats(v));
        }
        std::printf(" beats\n");
      }
    } catch (const sound::RecipeError& e) {
      std::fprintf(stderr, "mkcues: %s\n", e.what());
      return 1;
    }
  }
  return 0;
}
