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

  // The cues of the file; those this batch makes (all, or its share); those made so far.
  size_t size() const { return recipes_.size(); }
  size_t share() const { return order_.size(); }
  size_t made() const { return next_; }

  // Makes only share `part` of `parts` (0 <= part < parts) from now on: the cues split among the
  // parts so that each has about as many samples to make (the longest first, each to the part
  // with the fewest so far), each part's in the file's order. Every part's batch computes the same
  // split, so `parts` batches (a cue maker each) make every cue exactly once. Call before the
  // first make_next().
  void take_share(size_t part, size_t parts);

  // Makes the next cue of the share whole; false once every one is made. Throws RecipeError (a
  // 'tempo fit' that cannot be met) naming the file and the cue.
  bool make_next();

  // The indices in the file of the cues this batch makes, in the order it makes them.
  const std::vector<size_t>& order() const { return order_; }

  // The index in the file of the cue last made, and its WAVE file; empty before the first.
  size_t last() const { return last_; }
  const std::vector<uint8_t>& wave() const { return wave_; }

 private:
  std::string file_name_;
  std::vector<Recipe> recipes_;
  std::vector<size_t> order_;  // the indices to make, in the file's order
  size_t next_ = 0;
  size_t last_ = 0;
  std::vector<uint8_t> wave_;
};

}  // namespace sound
