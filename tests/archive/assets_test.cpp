// Tests of the start-up load: fonts then images in archive order, lookups by key and index,
// loads that stop at a bad record (leaving the file alone), and what the board still lacks.
#include "archive/assets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <fstream>

#include "archive/archive.h"
#include "archive/png_image.h"
#include "tests/archive/png_craft.h"
#include "tests/archive/test_files.h"

namespace archive {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::read_bytes;
using testing::TempDir;

// A one-pixel-high font holding glyphs for the characters of `chars`; `spacing` tells fonts
// apart.
std::vector<uint8_t> font_record(std::string_view chars, int spacing) {
  // Each glyph is one opaque white pixel with an advance of 3, so two fonts made from the same
  // characters differ in nothing but their spacing, and a test can tell from that number which
  // record a loaded font came from.
  BitmapFont font;
  font.spacing = spacing;
  font.height = 1;
  for (char c : chars) {
    Glyph g;
    g.advance = 3;
    g.picture = Image{1, 1, {0xFFFFFFFF}};
    // The cast goes through unsigned char because plain char may be signed, and a character above
    // 127 would then give a negative index.
    font.glyphs[static_cast<unsigned char>(c)] = g;
  }
  return serialize_font(font);
}

// The characters a font needs to pass as the board's third one; the tests of board needs drop some
// of them to see each one reported.
const std::string kDigitsAndSpace = "0123456789 ";

// A picture of colour `abgr`, so images can be told apart after loading; one pixel unless a
// size is given.
std::vector<uint8_t> picture(uint32_t abgr_colour, int width = 1, int height = 1) {
  // The width is widened to size_t before the multiplication, so the pixel count is not worked out
  // in int. The whole picture has one colour, so its first pixel is enough to recognise it.
  return encode_png(
      Image{width, height, std::vector<uint32_t>(std::size_t(width) * height, abgr_colour)});
}

// A picture of the size of the board's place for `key`.
std::vector<uint8_t> board_picture(const BoardPicture& place, uint32_t abgr_colour) {
  return picture(abgr_colour, place.width, place.height);
}

// One record to be written by make_archive. The data is taken as raw bytes and need not suit the
// kind, which is how the tests below store broken fonts and pictures.
struct Item {
  RecordKind kind;
  std::string key;
  std::vector<uint8_t> data;
};

// Writes the items in the order given, and that order fixes the record numbers, counted from 1,
// that the expected messages quote. It returns void because ASSERT_TRUE needs that; a failed
// assertion leaves only this helper, and the calling test runs on. The archive object is destroyed
// on return, before a test loads the file.
void make_archive(const fs::path& path, const std::vector<Item>& items) {
  std::string error;
  auto archive = Archive::open_for_update(path, error);
  ASSERT_TRUE(archive) << error;
  for (const Item& item : items) {
    ASSERT_TRUE(archive->add(item.kind, item.key, item.data, error)) << error;
  }
}

// Everything the board draws, with the fonts spread between the images.
std::vector<Item> complete_board() {
  // Colours count up from 0xFF000001 along kBoardPictures, so the picture at index i has colour
  // 0xFF000001 + i: "1.image" at index 1 gets 0xFF000002. CompleteArchiveMeetsTheBoardsNeeds
  // relies on these values, so a change to the order or the start colour must be made there too.
  std::vector<Item> items;
  uint32_t colour = 0xFF000001;
  int font = 0;
  for (const BoardPicture& place : kBoardPictures) {
    items.push_back({RecordKind::image, std::string(place.key), board_picture(place, colour++)});
    // One font follows each of the first three pictures, with its own number as spacing. Three is
    // the fewest that will do, since the board writes with the third.
    if (font < 3) {
      items.push_back(
          {RecordKind::font, "font" + std::to_string(font), font_record(kDigitsAndSpace, font)});
      ++font;
    }
  }
  return items;
}

// Follows a first start and then a second. The first load must succeed and leave a file, with the
// shortfall reported by check_board_needs and not as a load error; the second must find that file
// valid and leave its bytes alone.
TEST(Assets, MissingArchiveIsCreatedEmptyAndTheBoardLacksEverything) {
  TempDir dir("assets_test");
  fs::path path = dir / "res.asdb";
  std::string error;
  auto assets = load_assets(path, error);
  ASSERT_TRUE(assets) << "a missing archive loads as nothing: " << error;
  EXPECT_TRUE(fs::is_regular_file(path)) << "the empty archive is left on disk";
  EXPECT_TRUE(assets->fonts.empty()) << "no fonts in an empty archive";
  EXPECT_TRUE(assets->images.empty()) << "no images in an empty archive";
  std::string needs = check_board_needs(*assets);
  EXPECT_THAT(needs, HasSubstr(fs::absolute(path).string() + ": ")) << "names the archive";
  EXPECT_THAT(needs, HasSubstr("the archive lacks the images \"23ok1.image\", \"1.image\", "
                               "\"-2.image\", \"-1.image\", \"start4.image\", \"big2.image\", "
                               "\"small2.image\""))
      << "all seven keys, in the board's order";
  EXPECT_THAT(needs, HasSubstr("it holds 0 fonts; the board writes with the third"))
      << "the font shortfall";
  std::vector<uint8_t> created = read_bytes(path);
  ASSERT_TRUE(load_assets(path, error)) << "the created archive loads again: " << error;
  EXPECT_EQ(read_bytes(path), created) << "a second start does not rewrite the archive";
}

// The installed archive is only ever read: when it has gone, nothing is made in its place.
TEST(Assets, MissingArchiveIsNotMadeWhenTheLoadMustNotMakeIt) {
  TempDir dir("assets_test");
  fs::path path = dir / "res.asdb";
  std::string error;
  EXPECT_FALSE(load_assets(path, error, WhenMissing::fail)) << "a missing archive fails the load";
  EXPECT_EQ(error, fs::absolute(path).string() + ": no such archive") << "names the archive";
  // symlink_status does not follow links, so even a dangling link left at the path would count as
  // something made there.
  EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << "nothing was made at " << path;
}

TEST(Assets, CompleteArchiveMeetsTheBoardsNeeds) {
  TempDir dir("assets_test");
  fs::path path = dir / "res.asdb";
  std::vector<Item> items = complete_board();
  // A fourth font, images keyed without ".image" and in another case, all after the rest.
  items.push_back({RecordKind::font, "font3", font_record("0", 3)});
  items.push_back({RecordKind::image, "plain", picture(0xFFAA0000)});
  // Differs from the earlier "1.image" only in case and has the right size for its place, so
  // nothing but its later position can keep it out. The lookup below must still give 0xFF000002,
  // not 0xFFBB0000.
  items.push_back({RecordKind::image, "1.IMAGE", board_picture(kBoardPictures[1], 0xFFBB0000)});
  // A font under a picture's key: it must count as the fifth font, with spacing 9, and must not
  // get in the way of the image lookup for the same key.
  items.push_back({RecordKind::font, "small2.image", font_record("7", 9)});
  make_archive(path, items);
  std::string error;
  auto assets = load_assets(path, error);
  ASSERT_TRUE(assets) << error;
  EXPECT_EQ(check_board_needs(*assets), "") << "nothing is missing";
  EXPECT_EQ(assets->source, fs::absolute(path)) << "the assets know their archive";
  ASSERT_EQ(assets->fonts.size(), 5u) << "one font per font record, whatever its key";
  ASSERT_EQ(assets->images.size(), 7u)
      << "only the first picture of each key the board draws is decoded and kept";

  for (int i = 0; i < 5; ++i) {
    const BitmapFont* font = assets->font(i);
    ASSERT_NE(font, nullptr) << "font " << i << " exists";
    EXPECT_EQ(font->spacing, i < 4 ? i : 9)
        << "font " << i << " is the font record at that place in archive order";
  }
  EXPECT_EQ(assets->font(-1), nullptr) << "an index below 0 finds no font";
  EXPECT_EQ(assets->font(5), nullptr) << "an index past the last font finds none";

  struct Case {
    std::string key;
    // Zero can stand for "none" because each picture made here has 0xFF in its top byte, so no
    // real pixel is 0.
    uint32_t pixel;  // 0: no image must be found
  };
  const Case cases[] = {
      {"23ok1.image", 0xFF000001},
      {"23OK1.IMAGE", 0xFF000001},
      {"1.image", 0xFF000002},
      {"1.Image", 0xFF000002},
      {"small2.image", 0xFF000007},
      {"plain", 0},
      {"PLAIN", 0},
      {"plain.image", 0},
      {"font0", 0},
  };
  for (const Case& c : cases) {
    const Image* image = assets->image(c.key);
    if (c.pixel == 0) {
      EXPECT_EQ(image, nullptr) << c.key << ": no picture the board draws has this key";
      continue;
    }
    ASSERT_NE(image, nullptr) << c.key << ": must be found";
    EXPECT_EQ(image->pixels.at(0), c.pixel)
        << c.key << ": the first image record in archive order whose key matches";
  }
}

// Each case is a well-formed archive with one or two faulty records. The load must give nothing,
// name the record that stopped it, and leave the file's bytes as they were.
TEST(Assets, LoadStopsAtTheFirstBadRecordAndLeavesTheFileAlone) {
  TempDir dir("assets_test");
  // The header claims 100000 x 100000 pixels, which at four bytes each would take 40 GB, so the
  // load has to refuse it by its claimed size and not by trying to allocate it.
  const std::vector<uint8_t> huge = testing::craft_png(1, 1, {1, 2, 3, 4}, 100000, 100000);
  const std::vector<uint8_t> font_bytes = font_record(kDigitsAndSpace, 0);
  std::vector<uint8_t> cut_font(font_bytes.begin(), font_bytes.end() - 1);
  struct Case {
    const char* name;
    std::vector<Item> items;
    // Counted from 1 like the numbers in the messages; 0 leaves the archive as it was written.
    int64_t damage = 0;   // the record whose data is swapped behind the checksum's back
    std::string message;  // after "<path>: "
  };
  // The 401-pixel picture has a key the board does not draw, so the size limit is shown to hold
  // for those pictures as well. In the last case record 1 is a bad image, yet record 2 must be
  // named, which proves that fonts go first. Messages that end in ": " leave the font parser's own
  // reason open.
  const Case cases[] = {
      {"damaged image record",
       {{RecordKind::font, "f", font_bytes}, {RecordKind::image, "1.image", picture(1)}},
       2,
       "record 2 (\"1.image\", image): checksum mismatch"},
      {"image that is not a PNG",
       {{RecordKind::image, "23ok1.image", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}}},
       0,
       "record 1 (\"23ok1.image\", image): not a PNG picture (no PNG signature)"},
      {"PNG claiming huge dimensions",
       {{RecordKind::image, "-2.image", huge}},
       0,
       "record 1 (\"-2.image\", image): the PNG picture claims 100000 x 100000 pixels"},
      {"picture one pixel wider than the board",
       {{RecordKind::image, "unused", picture(1, 401, 1)}},
       0,
       "record 1 (\"unused\", image): the PNG picture claims 401 x 1 pixels; the board uses "
       "none larger than 400 x 600"},
      {"font record cut short",
       {{RecordKind::image, "ok", picture(1)}, {RecordKind::font, "digits", cut_font}},
       0,
       "record 2 (\"digits\", font): "},
      {"fonts are loaded before images, so the bad font is the one named",
       {{RecordKind::image, "bad", {1, 2, 3}}, {RecordKind::font, "bad font", {1, 2, 3}}},
       0,
       "record 2 (\"bad font\", font): "},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A new file for each case keeps the record numbers starting at 1.
    fs::path path = dir / ("case" + std::to_string(n++) + ".asdb");
    make_archive(path, c.items);
    if (c.damage != 0) {
      ASSERT_TRUE(testing::damage_record(path, c.damage, {9, 9, 9})) << c.name;
    }
    // Read after the damage is done, so that the comparison below sees only what the load itself
    // changes.
    std::vector<uint8_t> before = read_bytes(path);
    std::string error;
    EXPECT_FALSE(load_assets(path, error)) << c.name << ": the load must fail";
    EXPECT_THAT(error, HasSubstr(fs::absolute(path).string() + ": " + c.message))
        << c.name << ": the message names the archive, the record and the reason";
    EXPECT_EQ(read_bytes(path), before) << c.name << ": a failed load must not change the file";
  }
}

// The same cut picture is used in three roles: under a key the board does not draw, as a later
// duplicate of a drawn key, and as the first record of a drawn key. Only the last may fail the
// load.
TEST(Assets, OnlyThePicturesTheBoardDrawsAreDecoded) {
  TempDir dir("assets_test");
  fs::path path = dir / "res.asdb";
  std::vector<Item> items = complete_board();
  // Whole PNG headers over cut picture data: only a decode finds the fault.
  std::vector<uint8_t> cut = picture(0xFF00FF00, 40, 40);
  // A PNG ends with a 12-byte IEND chunk, so taking off 20 bytes reaches into what comes before
  // it, while the header at the front still states an acceptable 40 x 40.
  cut.resize(cut.size() - 20);
  items.push_back({RecordKind::image, "not drawn", cut});
  items.push_back({RecordKind::image, "23OK1.IMAGE", cut});  // a later record of a drawn key
  make_archive(path, items);
  std::string error;
  auto assets = load_assets(path, error);
  ASSERT_TRUE(assets) << "pictures the board never draws are not decoded: " << error;
  EXPECT_EQ(check_board_needs(*assets), "") << "the board has all it draws";

  // Put in front, the cut picture becomes record 1 and the first with the key "-1.image", so it is
  // the one chosen for decoding; the good picture of that key further on must not rescue the load.
  items.insert(items.begin(), {RecordKind::image, "-1.image", cut});
  fs::path first = dir / "first.asdb";
  make_archive(first, items);
  EXPECT_FALSE(load_assets(first, error)) << "a drawn picture that does not decode is refused";
  EXPECT_THAT(error, HasSubstr(": record 1 (\"-1.image\", image): the PNG picture does not decode"))
      << "the message names the drawn record";
}

#if !defined(_WIN32)
// The process's address space now, in bytes, from /proc/self/statm (unused where the test skips).
[[maybe_unused]] std::size_t address_space_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  // The first field of statm is the total size of the process in pages, hence the multiplication
  // by the page size.
  statm >> pages;
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}
#endif

TEST(Assets, RunningOutOfMemoryIsReportedLikeAnyOtherFault) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space; no limit can be set";
#elif defined(__EMSCRIPTEN__)
  GTEST_SKIP() << "the browser has no fork and no address-space limit";
#elif defined(_WIN32)
  GTEST_SKIP() << "Windows has no fork and no address-space limit of a process";
#else
  TempDir dir("assets_test");
  fs::path path = dir / "res.asdb";
  make_archive(path, complete_board());
  // In a child whose address space may grow by only a little: decoding the 400 x 600 board
  // needs more, and that must end in the load's own message, not in std::terminate.
  pid_t child = fork();
  ASSERT_GE(child, 0) << "fork failed";
  if (child == 0) {
    rlimit limit{};
    // The room left is 262,144 bytes, while the 400 x 600 picture needs 960,000 at four bytes a
    // pixel. The limit is set only in the child, so the test process keeps its own memory.
    limit.rlim_cur = limit.rlim_max = address_space_bytes() + 256 * 1024;
    setrlimit(RLIMIT_AS, &limit);
    std::string error;
    bool loaded = load_assets(path, error).has_value();
    // The path must stand at the very start of the message, hence the comparison with 0 and not
    // with npos.
    bool said = error.find("not enough memory") != std::string::npos &&
                error.find(fs::absolute(path).string() + ": ") == 0;
    // The exit status carries the result, because assertions that fail in the child would not be
    // counted in the parent: 0 is the right message, 2 a load that succeeded, 3 some other
    // message. _exit skips the exit handlers and stream flushing inherited from the parent, which
    // could otherwise print buffered output twice.
    _exit(loaded ? 2 : said ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child ended by a signal, such as the abort that std::terminate raises, has no exit status to
  // read, so this must be checked before WEXITSTATUS is used.
  ASSERT_TRUE(WIFEXITED(status)) << "the load died instead of reporting (signal "
                                 << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << ")";
  EXPECT_NE(WEXITSTATUS(status), 2) << "the load cannot have succeeded in so little memory";
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "the message must name the archive and say that memory ran out";
#endif
}

// Something already at the path is not treated like a missing archive: even an empty file must be
// refused and kept, not filled in as a new archive.
TEST(Assets, FilesThatAreNotArchivesFailTheLoadUntouched) {
  TempDir dir("assets_test");
  struct Case {
    const char* name;
    std::optional<std::vector<uint8_t>> bytes;  // none: a folder of that name
    const char* reason;
  };
  const Case cases[] = {
      {"empty file", std::vector<uint8_t>{}, "is empty (0 bytes)"},
      {"a PNG where the archive should be", picture(5),
       "not a fruit-machine archive (not an SQLite 3 database)"},
      {"a folder named res.asdb", std::nullopt, "is a directory"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A numbered folder for each case lets the file itself be called res.asdb every time.
    fs::path path = dir / ("case" + std::to_string(n++)) / "res.asdb";
    if (c.bytes) {
      fs::create_directories(path.parent_path());
      testing::write_bytes(path, *c.bytes);
    } else {
      // Here the archive's own path becomes the folder, and there are no bytes to compare
      // afterwards.
      fs::create_directories(path);
    }
    std::string error;
    EXPECT_FALSE(load_assets(path, error)) << c.name << ": the load must fail";
    EXPECT_THAT(error, HasSubstr(fs::absolute(path).string() + ": " + c.reason))
        << c.name << ": the message names the file and the reason";
    if (c.bytes) {
      EXPECT_EQ(read_bytes(path), *c.bytes) << c.name << ": the file is left as it was";
    }
  }
}

TEST(Assets, BoardNeedsNameEverythingThatIsMissing) {
  struct Case {
    const char* name;
    int fonts;
    std::string third_font_chars;
    std::vector<std::string_view> drop;  // board keys left out
    std::vector<std::string> expected;
    std::vector<std::string> absent;
    // Last and with a default, so that rows with no wrongly sized picture can leave it out.
    std::vector<std::string_view> one_pixel = {};  // board keys given a 1 x 1 picture
  };
  // The absent text "\"1.image\"" includes its opening quote, because the reported "-1.image"
  // contains 1.image too. Two rows list their keys against the board's order, and the expected
  // text has them in board order, so the report must follow the board and not the row.
  const Case cases[] = {
      {"all there", 3, kDigitsAndSpace, {}, {}, {}},
      {"no 7",
       3,
       "012345689 ",
       {},
       {"the third font \"font2\", which the board writes with, "
        "lacks '7'"},
       {"image"}},
      {"no space nor 0", 4, "123456789", {}, {"lacks '0', the space"}, {"image"}},
      {"two fonts", 2, "", {}, {"it holds 2 fonts; the board writes with the third"}, {"lacks"}},
      {"one font", 1, "", {}, {"it holds 1 font;"}, {}},
      {"one image missing",
       3,
       kDigitsAndSpace,
       {"-1.image"},
       {"the archive lacks the image \"-1.image\""},
       {"fonts", "\"1.image\""}},
      {"one picture of one pixel",
       3,
       kDigitsAndSpace,
       {},
       {"the picture \"23ok1.image\" is 1 x 1 pixels, not the 400 x 600 of its place on the board"},
       {"lacks"},
       {"23ok1.image"}},
      {"two pictures of the wrong size",
       3,
       kDigitsAndSpace,
       {},
       {"the picture \"1.image\" is 1 x 1 pixels, not the 48 x 48 of its place on the board; "
        "the picture \"small2.image\" is 1 x 1 pixels, not the 57 x 30"},
       {"23ok1"},
       {"small2.image", "1.image"}},
      {"two images and the fonts",
       0,
       "",
       {"big2.image", "23ok1.image"},
       {"lacks the images \"23ok1.image\", \"big2.image\"; it holds 0 fonts"},
       {}},
  };
  for (const Case& c : cases) {
    Assets assets;
    // These assets are put together by hand, with no archive on disk, so the path is just text to
    // be found in the report.
    assets.source = "/x/res.asdb";
    for (const BoardPicture& place : kBoardPictures) {
      // A tiny picture is present but has the wrong size, which must be reported differently from
      // a dropped one: "is 1 x 1 pixels" and not "lacks".
      bool tiny = std::find(c.one_pixel.begin(), c.one_pixel.end(), place.key) != c.one_pixel.end();
      int w = tiny ? 1 : place.width;
      int h = tiny ? 1 : place.height;
      if (std::find(c.drop.begin(), c.drop.end(), place.key) == c.drop.end()) {
        assets.images.push_back(
            {std::string(place.key), Image{w, h, std::vector<uint32_t>(std::size_t(w) * h)}});
      }
    }
    for (int i = 0; i < c.fonts; ++i) {
      std::string why;
      // Only index 2, the third font, gets the row's characters, so rows with fewer than three
      // fonts never use theirs. In the row with four fonts the last is complete, and the gaps in
      // the third must be reported all the same.
      auto font = parse_font(font_record(i == 2 ? c.third_font_chars : kDigitsAndSpace, i), why);
      ASSERT_TRUE(font) << c.name << ": test font must parse: " << why;
      assets.fonts.push_back({"font" + std::to_string(i), *font});
    }
    std::string needs = check_board_needs(assets);
    // With nothing expected the report must be exactly empty, which leaves no text to search for
    // absent words.
    if (c.expected.empty()) {
      EXPECT_EQ(needs, "") << c.name << ": nothing may be reported";
      continue;
    }
    EXPECT_THAT(needs, HasSubstr("/x/res.asdb: ")) << c.name << ": names the archive";
    for (const std::string& e : c.expected) {
      EXPECT_THAT(needs, HasSubstr(e)) << c.name << ": must report this";
    }
    for (const std::string& a : c.absent) {
      EXPECT_THAT(needs, Not(HasSubstr(a))) << c.name << ": must not report this";
    }
  }
}

}  // namespace
}  // namespace archive
