// Linked into the browser's cues_test: before any test, every cue is made from the page's recipe
// file as its cue maker makes them and handed to the program as its loader does, so that the cue
// tests check the cues the page plays (and compare them with the native mkcues' files byte for
// byte).
#include <gtest/gtest.h>

#include "tests/sound/browser/recipe_file.h"

namespace {

class CuesAreMade : public testing::Environment {
 public:
  void SetUp() override {
    ASSERT_FALSE(recipe_file_test::read_recipe_file().empty())
        << FM_BUILD_DIR "/fruit-machine.recipes is missing or empty";
    sound::CueBatch maker = recipe_file_test::page_maker();
    while (maker.make_next()) {
      ASSERT_EQ(recipe_file_test::deliver(int(maker.last()), maker.wave()), 1)
          << "cue " << maker.last() << " was refused: " << fm_cues_error();
    }
  }
};

const testing::Environment* const kMade = testing::AddGlobalTestEnvironment(new CuesAreMade);

}  // namespace
