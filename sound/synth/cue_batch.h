// A file of recipes made into cues one after another, each handed over as its WAVE file: what the
// page's cue maker does in a thread of its own (sound/synth/browser/main.cpp), so that the
// board's thread only takes in each finished cue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "sound/synth/cue_recipe.h"

namespace sound {

class CueBatch {
 public:
  // Reads every recipe of the file `file_name`: exactly the cues `names`, in that order. Throws
  // RecipeError naming the file (and the cue and its line where the fault is in one).
  CueBatch(std::string_view text, std::string_view file_name,
           std::span<const std::string_view> names);

  size_t size() const { return recipes_.size(); }
  size_t made() const { return made_; }

  // Makes the next cue whole; false once every cue is made. Throws RecipeError (a 'tempo fit'
  // that cannot be met) naming the file and the cue.
  bool make_next();

  // The WAVE file of the cue last made (its index is made() - 1); empty before the first.
  const std::vector<uint8_t>& wave() const { return wave_; }

 private:
  std::string file_name_;
  std::vector<Recipe> recipes_;
  size_t made_ = 0;
  std::vector<uint8_t> wave_;
};

}  // namespace sound
