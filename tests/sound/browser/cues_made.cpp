// Linked into the browser's cues_test: before any test, the page's recipe file arrives and every
// cue is made from it, so that the cue tests check the cues the page plays, made the page's way
// (and compare them with the native mkcues' files byte for byte).
#include <gtest/gtest.h>

#include "tests/sound/browser/recipe_file.h"

namespace {

class CuesAreMade : public testing::Environment {
 public:
  void SetUp() override {
    const std::string text = recipe_file_test::read_recipe_file();
    ASSERT_FALSE(text.empty()) << FM_BUILD_DIR "/fruit-machine.recipes is missing or empty";
    ASSERT_GT(recipe_file_test::deliver(text), 0)
        << "the recipe file was refused: " << fm_cues_error();
    ASSERT_EQ(recipe_file_test::make_all(4.0), 0) << "a cue was not made: " << fm_cues_error();
  }
};

const testing::Environment* const kMade = testing::AddGlobalTestEnvironment(new CuesAreMade);

}  // namespace
