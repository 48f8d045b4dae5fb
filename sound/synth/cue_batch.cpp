#include "sound/synth/cue_batch.h"

#include <string>

#include "sound/synth/cue_synth.h"
#include "sound/synth/cue_wave.h"

namespace sound {

CueBatch::CueBatch(std::string_view text, std::string_view file_name,
                   std::span<const std::string_view> names)
    : file_name_(file_name), recipes_(parse_recipe_file(text, file_name, names)) {}

bool CueBatch::make_next() {
  if (made_ == recipes_.size()) {
    return false;
  }
  try {
    wave_ = wave_file(render(recipes_[made_]).samples);
  } catch (const RecipeError& e) {
    throw RecipeError(file_name_ + ": " + e.what());
  }
  recipes_[made_] = {};  // its notes are not needed again
  ++made_;
  return true;
}

}  // namespace sound
