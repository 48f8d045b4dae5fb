// Tests of the choice of archive: the working folder's, the installed one, or a marker, on
// real folders laid out as a cmake --install or a Debian package lays them.
#include "archive/archive_location.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "tests/archive/test_files.h"

namespace archive {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::TempDir;
using testing::write_bytes;

// What a folder holds under the name res.asdb.
enum class Entry { nothing, file, folder, dangling_link };

// Brings the name `at` into the state a table row asks for. For Entry::nothing not even the parent
// folder is made, so an installed place may lack its whole share/ branch. The file and link cases
// make the parent first, because create_symlink fails when that folder is missing.
void make_entry(const fs::path& at, Entry what) {
  switch (what) {
    case Entry::nothing:
      break;
    case Entry::file:
      fs::create_directories(at.parent_path());
      // Three bytes are no archive, yet the rows below expect such a file to be chosen: the choice
      // goes by what stands under the name, not by its content.
      write_bytes(at, {1, 2, 3});
      break;
    case Entry::folder:
      fs::create_directories(at);
      break;
    case Entry::dangling_link:
      fs::create_directories(at.parent_path());
      // The target "gone" is not made, so a check that follows links, as fs::exists does, reports
      // nothing here although the name is taken. The rows with this entry show that the choice has
      // to look at the link itself.
      fs::create_symlink(at.parent_path() / "gone", at);
      break;
  }
}

// The expected outcome. `neither` expects the same path as `work`, the working folder's res.asdb,
// and differs from it in the `neither` flag and in a note that is not empty.
enum class Pick { work, installed, neither };

// The layout under a scratch prefix: the program's folder and the data folder, relative to it.
constexpr const char* kProgramDir = "games";
// The folder is relative to the program's: from <root>/games it leads to
// <root>/share/games/fruit-machine. The second string is the wording that missing_note() puts
// between "nor " and the path.
constexpr InstalledArchivePlace kDataFromProgram{"../share/games/fruit-machine",
                                                 "an installed one at"};

TEST(ArchiveLocation, DecisionTable) {
  struct Case {
    const char* name;
    Entry in_work;
    Entry installed;
    bool program_dir_known;
    Pick want;
  };
  // Whatever stands under the name in the working folder decides, even a folder or a dangling
  // link, so that opening it can report the trouble instead of quietly using another archive. In
  // the row "neither, program's folder unknown" an installed file does exist, but without the
  // program's folder there is no place to look for it.
  const Case cases[] = {
      {"working folder's archive, none installed", Entry::file, Entry::nothing, true, Pick::work},
      {"working folder's archive wins over the installed one", Entry::file, Entry::file, true,
       Pick::work},
      {"a folder named res.asdb in the working folder is reported, not passed over", Entry::folder,
       Entry::file, true, Pick::work},
      {"a dangling link named res.asdb in the working folder is reported, not passed over",
       Entry::dangling_link, Entry::file, true, Pick::work},
      {"nothing in the working folder: the installed archive", Entry::nothing, Entry::file, true,
       Pick::installed},
      {"nothing in the working folder: an installed folder of that name is reported",
       Entry::nothing, Entry::folder, true, Pick::installed},
      {"neither: the working folder's, as a marker", Entry::nothing, Entry::nothing, true,
       Pick::neither},
      {"neither, program's folder unknown", Entry::nothing, Entry::file, false, Pick::neither},
      {"working folder's archive, program's folder unknown", Entry::file, Entry::nothing, false,
       Pick::work},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A system without symbolic links passes over just the dangling-link rows. GTEST_SKIP would
    // return from the test and drop the remaining rows too, hence the printed line and `continue`.
    if (const std::string why = testing::why_no_symbolic_links();
        !why.empty() && c.in_work == Entry::dangling_link) {
      std::printf("not run: %s: %s\n", c.name, why.c_str());
      continue;
    }
    // Made inside the loop because the count of entries at the end of a row relies on a working
    // folder that starts empty.
    TempDir root("archive_location_test");
    const fs::path work = root / "work";
    const fs::path program_dir = root / kProgramDir;
    fs::create_directories(work);
    fs::create_directories(program_dir);
    const fs::path installed = root / "share/games/fruit-machine/res.asdb";
    make_entry(work / "res.asdb", c.in_work);
    make_entry(installed, c.installed);

    const ArchiveLocation at = locate_archive(
        work, c.program_dir_known ? std::optional(program_dir) : std::nullopt, kDataFromProgram);

    // For Pick::neither this is the working folder's path as well: a marker of where an archive
    // would be expected, though no file is there.
    const fs::path want_path = c.want == Pick::installed ? installed : work / "res.asdb";
    EXPECT_EQ(at.path, want_path) << "the archive to open";
    EXPECT_EQ(at.installed, c.want == Pick::installed) << "whether it is the installed one";
    EXPECT_EQ(at.neither, c.want == Pick::neither) << "whether neither place had one";
    if (c.program_dir_known) {
      EXPECT_EQ(at.installed_path, installed) << "where the installed archive is looked for";
    } else {
      EXPECT_TRUE(at.installed_path.empty()) << "no installed path without the program's folder";
    }
    // The note has two forms. With the program's folder known it gives the installed path,
    // normalised here to match its text; with the folder unknown it says that the place cannot be
    // told.
    if (c.want == Pick::neither) {
      EXPECT_THAT(at.missing_note(),
                  HasSubstr(c.program_dir_known
                                ? "nor an installed one at " + installed.lexically_normal().string()
                                : "cannot be told"))
          << "the message says where the installed archive should have been";
    } else {
      EXPECT_EQ(at.missing_note(), "") << "nothing to add when an archive was found";
    }
    // directory_iterator lists names without following links, so a dangling link counts as one
    // entry, like a file or a folder. A second entry, or one in an empty folder, would mean that
    // locate_archive had created something.
    std::size_t in_work = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(work)) {
      ++in_work;
    }
    EXPECT_EQ(in_work, c.in_work == Entry::nothing ? 0u : 1u)
        << "deciding makes nothing in the working folder";
  }
}

// The program's folder as SDL reports it ends in a slash; other layouts than the Debian one
// (a cmake --install to bin/ and share/fruit-machine/) lead to their own data folder.
TEST(ArchiveLocation, InstalledPathFollowsTheLayout) {
  struct Case {
    const char* program_dir;
    const char* data_from_program;
    const char* want;
  };
  // The first two rows differ just in the closing slash and must give the same path. In the last
  // one "." stands for the program's own folder: portable/./res.asdb has to come out as
  // portable/res.asdb.
  const Case cases[] = {
      {"usr/games/", "../share/games/fruit-machine", "usr/share/games/fruit-machine/res.asdb"},
      {"usr/games", "../share/games/fruit-machine", "usr/share/games/fruit-machine/res.asdb"},
      {"opt/fm/bin/", "../share/fruit-machine", "opt/fm/share/fruit-machine/res.asdb"},
      {"portable/", ".", "portable/res.asdb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program_dir);
    TempDir root("archive_location_test");
    fs::create_directories(root / "work");
    fs::create_directories(root / c.program_dir);
    // The working folder stays empty, since an entry there would win and the installed path would
    // not be put to the test.
    make_entry(root / c.want, Entry::file);
    const ArchiveLocation at =
        locate_archive(root / "work", root / c.program_dir, {c.data_from_program, "at"});
    EXPECT_TRUE(at.installed) << "the installed archive at " << c.want << " is found";
    // Paths compare element by element, so usr/games/../share would differ from usr/share although
    // both name the same folder. This comparison therefore checks the normalising too.
    EXPECT_EQ(at.path, root / c.want) << "the path is normalised, without ./ or ../";
  }
}

// The zip's layout, the one Windows uses: the archive beside the program, whatever folder the
// game is started in. The working folder's still comes first; when the one beside the program
// is there nothing is made anywhere, and when neither is, the message names both places, the
// second as the one beside the program.
TEST(ArchiveLocation, BesideTheProgram) {
  const InstalledArchivePlace beside{".", "one beside the program at"};
  struct Case {
    const char* name;
    Entry in_work;
    Entry beside_program;
    Pick want;
  };
  const Case cases[] = {
      {"started in another folder: the one beside the program", Entry::nothing, Entry::file,
       Pick::installed},
      {"the working folder's still wins", Entry::file, Entry::file, Pick::work},
      {"neither: the working folder's, as a marker", Entry::nothing, Entry::nothing, Pick::neither},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir root("archive_location_test");
    // Spaces and letters beyond ASCII in both folders. The u8 literals fix the bytes as UTF-8,
    // from which the path converts to the system's own form.
    const fs::path work = root.path() / u8"Users/K\u00e4the";
    // Normalised up front because the expected paths and the text of the note are built from it
    // and compared exactly.
    const fs::path program_dir =
        (root.path() / u8"Spiele/Fr\u00fcchte-Automat 1.0").lexically_normal();
    fs::create_directories(work);
    fs::create_directories(program_dir);
    make_entry(work / "res.asdb", c.in_work);
    make_entry(program_dir / "res.asdb", c.beside_program);

    const ArchiveLocation at = locate_archive(work, program_dir, beside);

    const fs::path want_path =
        c.want == Pick::installed ? program_dir / "res.asdb" : work / "res.asdb";
    EXPECT_EQ(at.path, want_path) << "the archive to open";
    EXPECT_EQ(at.installed, c.want == Pick::installed)
        << "whether it is the one beside the program";
    EXPECT_EQ(at.installed_path, program_dir / "res.asdb") << "where it is looked for";
    if (c.want == Pick::neither) {
      // u8string() gives UTF-8 on each system, where string() may use a local code page on
      // Windows. Its char8_t units do not convert to std::string, so they are copied one by one.
      const std::u8string beside_path = (program_dir / "res.asdb").u8string();
      // The whole note is compared here. It starts with "; " because it is meant to be added to
      // the end of another message.
      EXPECT_EQ(at.missing_note(),
                "; there was no archive in the working folder, nor one beside the program at " +
                    std::string(beside_path.begin(), beside_path.end()))
          << "the message names the place beside the program";
    } else {
      EXPECT_EQ(at.missing_note(), "") << "nothing to add when an archive was found";
    }
    // Both candidate folders are counted, so a file created beside the program would show as well
    // as one in the working folder.
    for (const fs::path& folder : {work, program_dir}) {
      std::size_t entries = 0;
      for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) {
        ++entries;
      }
      const Entry there = folder == work ? c.in_work : c.beside_program;
      EXPECT_EQ(entries, there == Entry::nothing ? 0u : 1u)
          << "deciding makes nothing in the " << (folder == work ? "working" : "program's")
          << " folder";
    }
  }
}

}  // namespace
}  // namespace archive
