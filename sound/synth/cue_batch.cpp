/*
 * Parses every recipe up front, then renders one per call, walking a list of file indices that
 * taking a share narrows first.
 */
#include "sound/synth/cue_batch.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <utility>

#include "sound/synth/cue_synth.h"
#include "sound/synth/cue_wave.h"

namespace sound {

CueBatch::CueBatch(std::string_view text, std::string_view file_name,
                   std::span<const std::string_view> names)
    : file_name_(file_name), recipes_(parse_recipe_file(text, file_name, names)) {
  order_.resize(recipes_.size());
  std::iota(order_.begin(), order_.end(), size_t{0});
}

void CueBatch::take_share(size_t part, size_t parts) {
  std::vector<size_t> longest_first = order_;
  std::sort(longest_first.begin(), longest_first.end(), [this](size_t a, size_t b) {
    const long la = recipes_[a].samples, lb = recipes_[b].samples;
    // Equal lengths fall back to file order: std::sort is not stable, and separate batches must
    // agree on the split.
    return la != lb ? la > lb : a < b;
  });
  std::vector<long> load(std::max<size_t>(parts, 1), 0);
  std::vector<size_t> mine;
  for (size_t i : longest_first) {
    // Ties go to the lowest part: lengths 5, 9, 4, 3 over two parts give part 0 cues 1 and 3, part
    // 1 cues 0 and 2.
    const size_t to = size_t(std::min_element(load.begin(), load.end()) - load.begin());
    load[to] += recipes_[i].samples;
    if (to == part) {
      mine.push_back(i);
    }
  }
  std::sort(mine.begin(), mine.end());
  order_ = std::move(mine);
  next_ = 0;
}

bool CueBatch::make_next() {
  if (next_ == order_.size()) {
    return false;
  }
  const size_t i = order_[next_];
  try {
    wave_ = wave_file(render(recipes_[i]).samples);
  } catch (const RecipeError& e) {
    throw RecipeError(file_name_ + ": " + e.what());
  }
  recipes_[i] = {};  // its notes are not needed again
  // Reached only on success; after a throw, next_ still points at the failed cue.
  last_ = i;
  ++next_;
  return true;
}

}  // namespace sound
