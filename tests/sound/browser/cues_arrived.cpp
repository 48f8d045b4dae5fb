// Linked into the browser's cues_test: before any test, the page's cue file arrives whole, so
// that the cue tests check the cues the page plays, delivered the page's way.
#include <gtest/gtest.h>

#include "tests/sound/browser/cue_file.h"

namespace {

class CueFileArrives : public testing::Environment {
 public:
  void SetUp() override {
    const auto files = cue_file_test::split_cue_file();
    ASSERT_FALSE(files.empty()) << FM_BUILD_DIR "/fruit-machine.cues is missing or cut short";
    for (size_t i = 0; i < files.size(); ++i) {
      ASSERT_TRUE(cue_file_test::deliver(int(i), files[i])) << "cue file " << i << " was refused";
    }
  }
};

const testing::Environment* const kArrives = testing::AddGlobalTestEnvironment(new CueFileArrives);

}  // namespace
