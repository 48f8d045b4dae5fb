// Tests of the archive file: creation when missing, order, kinds, case-blind keys, damage and
// files that are not archives (which must be left exactly as they were).
#include "archive/archive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <set>
#include <system_error>

#include "tests/archive/test_files.h"

namespace archive {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

// Copies the characters as they are, without a closing zero; a string_view that holds a zero byte
// keeps it.
std::vector<uint8_t> bytes_of(std::string_view s) {
  return {s.begin(), s.end()};
}

// A record as a test writes it. The tests reuse the same list as the expected result: item i must
// come back at position i + 1.
struct Item {
  RecordKind kind;
  std::string key;
  std::string data;
};

// Writes a fresh archive holding `items` in that order.
void make_archive(const fs::path& path, const std::vector<Item>& items) {
  std::string error;
  // The path must not exist yet: an existing archive would be opened instead, and the items would
  // follow its old records. The archive closes at the end of this function, so callers reopen a
  // finished file. A failed ASSERT leaves just this helper; the calling test runs on with the
  // failure recorded.
  auto archive = Archive::open_for_update(path, error);
  ASSERT_TRUE(archive) << "a fresh archive must open: " << error;
  for (const Item& item : items) {
    ASSERT_TRUE(archive->add(item.kind, item.key, bytes_of(item.data), error))
        << "adding " << item.key << ": " << error;
  }
}

// Creating the missing file does not depend on the access asked for: a read-only open makes the
// empty archive too, and then refuses records.
TEST(Archive, MissingFileIsCreatedAsAnEmptyArchive) {
  TempDir dir("archive_test");
  for (Access access : {Access::read_write, Access::read_only}) {
    fs::path path = dir / (access == Access::read_only ? "ro.asdb" : "rw.asdb");
    std::string error;
    auto archive = Archive::open_for_update(path, error, access);
    ASSERT_TRUE(archive) << "a missing archive must be created and opened: " << error;
    EXPECT_TRUE(fs::is_regular_file(path)) << "the empty archive stays on disk";
    EXPECT_EQ(archive->path(), fs::absolute(path)) << "the archive knows its absolute path";
    std::vector<Record> records;
    EXPECT_TRUE(archive->read_all(records, error)) << error;
    EXPECT_TRUE(records.empty()) << "a new archive holds no record";
    // add() must return true for read_write and false for read_only, so one comparison covers
    // both. It comes after the check for no records because the writable archive now holds one.
    EXPECT_EQ(archive->add(RecordKind::image, "a", bytes_of("x"), error),
              access == Access::read_write)
        << "only an archive opened for writing takes records";
    // Closes the archive first, so that the next open depends on what reached the disk and not on
    // a connection still in use.
    archive.reset();
    EXPECT_TRUE(Archive::open_existing(path, Access::read_only, error))
        << "the created file must open again as an archive: " << error;
  }
}

// Folders named in any letters: the file is opened by its own name (on Windows, UTF-16 for the
// file functions and UTF-8 for SQLite), and messages show the name in UTF-8.
TEST(Archive, FoldersWithLettersBeyondAsciiWork) {
  TempDir dir("archive_test");
  // The u8 literal holds the name as UTF-8, and fs::path turns it into the system's own form,
  // UTF-16 on Windows.
  const fs::path folder = dir.path() / fs::path(u8"Spielhalle Ü é 日本");
  ASSERT_TRUE(fs::create_directory(folder)) << "the test folder could not be made";
  const fs::path path = folder / "res.asdb";
  std::string error;
  make_archive(path, {{RecordKind::image, "a", "bytes"}});
  auto archive = Archive::open_existing(path, Access::read_only, error);
  ASSERT_TRUE(archive) << "the archive in that folder must open: " << error;
  std::vector<Record> records;
  ASSERT_TRUE(archive->read_all(records, error)) << error;
  ASSERT_EQ(records.size(), 1u) << "the record written there comes back";
  EXPECT_EQ(records[0].data, bytes_of("bytes")) << "and so do its bytes";
  EXPECT_TRUE(fs::is_regular_file(path)) << "the file is where its name says, not renamed";

  // Five bytes of text are enough to make the open fail; what matters here is how the message
  // spells the folder.
  write_bytes(folder / "bad.asdb", bytes_of("hello"));
  EXPECT_FALSE(Archive::open_existing(folder / "bad.asdb", Access::read_only, error));
  // The char8_t units are copied into a std::string because the message is plain bytes in UTF-8.
  // string() could give another encoding on Windows.
  const std::u8string name = fs::absolute(folder / "bad.asdb").u8string();
  EXPECT_THAT(error, HasSubstr(std::string(name.begin(), name.end()) + ": "))
      << "the message names the file in UTF-8";
}

// Folders as deep as the system takes: SQLite's own limit of 512 bytes must not be the game's.
// Each archive is made (its journal beside it), filled, read back and named in messages by its
// own long path; a path longer than the system takes is refused with the system's reason.
TEST(Archive, LongPathsWorkAsFarAsTheSystemTakesThem) {
  // A backslash as the preferred separator marks Windows.
  if (fs::path::preferred_separator == '\\') {
    GTEST_SKIP() << "long paths are opened through the folder on POSIX systems only";
  }
  TempDir dir("archive_test");
  const std::string part(200, 'd');
  // The lengths lie on both sides of 512 bytes: 400 below, 520 just above, then 1000, and 3800,
  // which is near Linux's usual limit of 4096 but still under it.
  for (std::size_t wanted : {400u, 520u, 1000u, 3800u}) {
    fs::path folder = dir.path();
    // Adds names of 200 bytes, 201 with the slash, while room is left for a last name and the
    // file. With a root of 30 bytes and 520 wanted, the folder grows to 231 and then 432 bytes,
    // and stops because 432 + 220 is over 520.
    while (folder.string().size() + part.size() + 20 < wanted) {
      folder /= part;
    }
    // Fills up to the exact length. The 10 bytes are two slashes and the eight letters of
    // "res.asdb": from 432 bytes and 520 wanted the name gets 78 letters, and 432 + 1 + 78 + 1 + 8
    // is 520. The loop above keeps this name between 10 and 210 letters, within the usual limit of
    // 255 for one name.
    folder /= std::string(wanted - folder.string().size() - 10, 'e');
    ASSERT_TRUE(fs::create_directories(folder)) << "the test folder could not be made";
    const fs::path path = folder / "res.asdb";
    SCOPED_TRACE("a path of " + std::to_string(path.string().size()) + " bytes");
    make_archive(path, {{RecordKind::font, "f", "font bytes"}, {RecordKind::image, "i", "png"}});
    std::string error;
    auto archive = Archive::open_existing(path, Access::read_only, error);
    ASSERT_TRUE(archive) << "the archive in the long folder must open: " << error;
    EXPECT_EQ(archive->path(), path) << "the archive knows its own long path";
    std::vector<Record> records;
    ASSERT_TRUE(archive->read_all(records, error)) << error;
    ASSERT_EQ(records.size(), 2u) << "both records written there come back";
    EXPECT_EQ(records[1].data, bytes_of("png")) << "with their bytes";
    // Closed before looking for the journal, so that the check sees what remains once the archive
    // is no longer in use.
    archive.reset();
    EXPECT_FALSE(fs::exists(folder / "res.asdb-journal")) << "no journal is left behind";

    write_bytes(folder / "bad.asdb", bytes_of("hello"));
    EXPECT_FALSE(Archive::open_existing(folder / "bad.asdb", Access::read_write, error));
    EXPECT_THAT(error, HasSubstr((folder / "bad.asdb").string() + ": "))
        << "the message names the file by its own path";
    // A path under /proc/ would tell the user nothing about where the file lies, so no such name
    // may reach a message.
    EXPECT_THAT(error, ::testing::Not(HasSubstr("/proc/"))) << "and by no other name";
  }

  // Just the path object grows here; nothing is made on disk. Each added name has 200 bytes, so it
  // is the total, over 4200, that is refused and not a single name.
  fs::path too_long = dir.path();
  while (too_long.string().size() <= 4200) {
    too_long /= part;
  }
  std::string error;
  EXPECT_FALSE(Archive::open_for_update(too_long / "res.asdb", error));
  // The expected text comes from the system's message for ENAMETOOLONG, so the test does not
  // depend on the wording of one C library.
  EXPECT_THAT(error, HasSubstr(std::generic_category().message(ENAMETOOLONG)))
      << "a path longer than the system takes is refused with the system's reason";
}

TEST(Archive, RecordsComeBackInArchiveOrderAndByKind) {
  TempDir dir("archive_test");
  fs::path path = dir / "res.asdb";
  // Fonts and images alternate, so a reader that grouped them by kind would break the order. The
  // keys mislead on purpose: a font is keyed "1.image" and an image has no ending, which shows
  // that the kind is stored and not read from the key. The last record has no data at all.
  const std::vector<Item> items = {
      {RecordKind::font, "A", "font a"},           {RecordKind::image, "23ok1.image", "board"},
      {RecordKind::font, "B", "font b"},           {RecordKind::image, "lamp", "no ending"},
      {RecordKind::font, "1.image", "font keyed"}, {RecordKind::image, "empty", ""},
  };
  make_archive(path, items);
  std::string error;
  auto archive = Archive::open_existing(path, Access::read_only, error);
  ASSERT_TRUE(archive) << error;

  struct Case {
    const char* name;
    std::optional<RecordKind> only;
    std::vector<std::size_t> expected;  // indexes into `items`
  };
  const Case cases[] = {
      {"every record", std::nullopt, {0, 1, 2, 3, 4, 5}},
      {"fonts only, whatever their keys", RecordKind::font, {0, 2, 4}},
      {"images only, with or without \".image\"", RecordKind::image, {1, 3, 5}},
  };
  for (const Case& c : cases) {
    std::vector<Record> records;
    ASSERT_TRUE(archive->read_all(records, error, c.only)) << c.name << ": " << error;
    ASSERT_EQ(records.size(), c.expected.size()) << c.name << ": wrong number of records";
    for (std::size_t i = 0; i < records.size(); ++i) {
      const Item& want = items[c.expected[i]];
      // The position counts in the whole archive, also when one kind is asked for: the fonts at
      // indexes 0, 2 and 4 must report positions 1, 3 and 5, not 1, 2 and 3.
      EXPECT_EQ(records[i].position, static_cast<int64_t>(c.expected[i] + 1))
          << c.name << ": positions count archive order from 1";
      EXPECT_EQ(records[i].kind, want.kind) << c.name << ": kind of " << want.key;
      EXPECT_EQ(records[i].key, want.key) << c.name << ": keys keep their spelling";
      EXPECT_EQ(records[i].data, bytes_of(want.data)) << c.name << ": data of " << want.key;
    }
  }
  std::vector<Entry> entries;
  ASSERT_TRUE(archive->list(entries, error)) << error;
  ASSERT_EQ(entries.size(), items.size()) << "the listing shows every record";
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(entries[i].key, items[i].key) << "listing order is archive order";
    // The size is the number of data bytes: 5 for "board" and 0 for the record keyed "empty".
    EXPECT_EQ(entries[i].size, items[i].data.size()) << "listing size of " << items[i].key;
  }
}

TEST(Archive, FindIgnoresAsciiCaseAndTheFirstRecordWins) {
  TempDir dir("archive_test");
  fs::path path = dir / "res.asdb";
  const std::string sql_key = "x'); DROP TABLE records;--";
  // Three keys that differ just in case are accepted side by side. The second, a font, is spelt
  // exactly as the first search below, and still the first record must win: neither an exact
  // spelling nor the kind goes before archive order.
  make_archive(path, {{RecordKind::image, "Big2.Image", "first"},
                      {RecordKind::font, "big2.image", "second"},
                      {RecordKind::image, "BIG2.IMAGE", "third"},
                      {RecordKind::image, "ab", "ab"},
                      {RecordKind::image, sql_key, "sql"},
                      {RecordKind::image, "\xC3\x84pfel", "umlaut"}});
  std::string error;
  auto archive = Archive::open_existing(path, Access::read_only, error);
  ASSERT_TRUE(archive) << error;
  struct Case {
    std::string key;
    std::optional<std::string> data;  // none: no record must be found
  };
  // "a%" and "a_" would match the key "ab" if the search used SQL's LIKE. The last two rows split
  // the folding: in the first the ASCII letters "pfel" differ in case and match, in the second the
  // two-byte umlaut differs and does not.
  const Case cases[] = {
      {"big2.image", "first"},
      {"BIG2.image", "first"},
      {"bIG2.IMAGE", "first"},
      {"big2", std::nullopt},  // the ending is part of the key
      {"big2.image ", std::nullopt},
      {"a%", std::nullopt},  // no pattern matching
      {"a_", std::nullopt},
      {sql_key, "sql"},
      {"X'); drop table RECORDS;--", "sql"},
      {"\xC3\x84PFEL", "umlaut"},
      {"\xC3\xA4pfel", std::nullopt},  // only ASCII letters fold
  };
  for (const Case& c : cases) {
    auto found = archive->find(c.key, error);
    // An empty result can mean no match or a failure. The error text tells them apart, so it must
    // stay empty here even when nothing is found.
    EXPECT_TRUE(error.empty()) << c.key << ": a search that finds nothing is no error: " << error;
    // An ASSERT, because the line below reads *c.data, which holds a value just when a record was
    // expected.
    ASSERT_EQ(found.has_value(), c.data.has_value()) << c.key << ": found or not";
    if (found) {
      EXPECT_EQ(found->data, bytes_of(*c.data)) << c.key << ": the first match in order wins";
    }
  }
  std::vector<Record> all;
  ASSERT_TRUE(archive->read_all(all, error)) << "the table survives the odd key: " << error;
  EXPECT_EQ(all.size(), 6u) << "no record lost to the SQL-looking key";
  // Index 4 is the fifth record added. Together with the count of six it shows that the key was
  // handled as data and not run as SQL.
  EXPECT_EQ(all[4].key, sql_key) << "the SQL-looking key is stored unchanged";
}

TEST(Archive, DamagedRecordIsNamedWithItsKeyAndPosition) {
  TempDir dir("archive_test");
  fs::path path = dir / "res.asdb";
  make_archive(path, {{RecordKind::font, "f", "font"},
                      {RecordKind::image, "23ok1.image", "board"},
                      {RecordKind::image, "1.image", "lamp"}});
  // "lamq" is as long as "lamp", so the record's size still fits and it takes the checksum to
  // notice the change.
  ASSERT_TRUE(testing::damage_record(path, 3, bytes_of("lamq"))) << "could not damage record 3";
  std::string error;
  auto archive = Archive::open_existing(path, Access::read_only, error);
  ASSERT_TRUE(archive) << "damage inside one record's data does not hide the archive: " << error;
  const std::string expected =
      fs::absolute(path).string() + ": record 3 (\"1.image\", image): checksum mismatch";

  std::vector<Record> records;
  EXPECT_FALSE(archive->read_all(records, error)) << "reading everything must fail";
  EXPECT_EQ(error, expected) << "the message names the file, the record and the reason";
  // Drops whatever the failed read left in the vector before it is used again.
  records.clear();
  // Record 3 is an image, so a read limited to fonts does not meet the damage and succeeds. Damage
  // stops the reads that reach the bad record, not the whole archive.
  EXPECT_TRUE(archive->read_all(records, error, RecordKind::font))
      << "the fonts alone are sound: " << error;
  // The search uses capitals, but the expected message quotes the key as it is stored, "1.image".
  EXPECT_FALSE(archive->find("1.IMAGE", error)) << "a damaged record is never handed out";
  EXPECT_EQ(error, expected) << "find names the damaged record";
  EXPECT_TRUE(archive->read(2, error)) << "record 2 is sound: " << error;
  EXPECT_FALSE(archive->read(3, error)) << "record 3 is not";
  EXPECT_EQ(error, expected) << "read names the damaged record";
}

TEST(Archive, FilesThatAreNotArchivesAreRefusedAndLeftAlone) {
  TempDir dir("archive_test");
  fs::path good = dir / "good.asdb";
  // 18000 bytes of data make the file large enough that cutting it to 5000 bytes below loses real
  // content.
  make_archive(good, {{RecordKind::image, "a", std::string(6000, 'a')},
                      {RecordKind::image, "b", std::string(6000, 'b')},
                      {RecordKind::font, "c", std::string(6000, 'c')}});
  std::vector<uint8_t> good_bytes = read_bytes(good);
  ASSERT_GT(good_bytes.size(), 8192u) << "the fixture must span several pages";

  fs::path foreign = dir / "foreign.db";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(utf8_name(foreign).c_str(), &db), SQLITE_OK);
    // This database also has a table called "records", so the table's name alone must not pass it
    // off as an archive.
    sqlite3_exec(db, "CREATE TABLE records(x); INSERT INTO records VALUES (1);", nullptr, nullptr,
                 nullptr);
    // Closed before the archive code opens the file, so that no lock or unfinished write of this
    // connection affects the result.
    sqlite3_close(db);
  }
  fs::path wrong_version = dir / "v2.asdb";
  write_bytes(wrong_version, good_bytes);
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(utf8_name(wrong_version).c_str(), &db), SQLITE_OK);
    // Starts from a good archive and changes just the layout number, so the version is the one
    // reason left to refuse it.
    sqlite3_exec(db, "PRAGMA user_version = 2;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  // A plain file standing where a folder is needed: the path below it can neither be found nor
  // created.
  fs::path blocker = dir / "plain-file";
  write_bytes(blocker, bytes_of("not a folder"));

  struct Case {
    const char* name;
    fs::path path;
    // Without a value the loop writes nothing: the path was prepared beforehand or is meant to be
    // missing.
    std::optional<std::vector<uint8_t>> bytes;  // the file's content, written first
    std::string reason;
  };
  std::vector<uint8_t> random_bytes(3000);
  for (std::size_t i = 0; i < random_bytes.size(); ++i) {
    // A fixed formula, so a failure can be repeated. The first byte is 0 and the next 138, which
    // cannot be mistaken for the text "SQLite format 3" that opens an SQLite file.
    random_bytes[i] = static_cast<uint8_t>(i * 7919 % 251);
  }
  std::vector<uint8_t> lying_header = good_bytes;
  // Keeps SQLite's 100-byte file header and fills the rest with 0xEE up to the old length. The
  // length still agrees with the header, so this case gets past the check for truncation and must
  // be caught as damaged pages.
  lying_header.resize(100);
  lying_header.resize(good_bytes.size(), 0xEE);
  const Case cases[] = {
      {"empty file", dir / "empty.asdb", std::vector<uint8_t>{}, "is empty (0 bytes)"},
      {"random bytes", dir / "random.asdb", random_bytes, "not an SQLite 3 database"},
      {"short text", dir / "text.asdb", bytes_of("hello"), "not an SQLite 3 database"},
      {"truncated archive", dir / "cut.asdb",
       std::vector<uint8_t>(good_bytes.begin(), good_bytes.begin() + 5000),
       "the archive is truncated: the file holds 5000 bytes of the"},
      {"archive header over garbage pages", dir / "garbage.asdb", lying_header,
       "the archive is damaged: database disk image is malformed"},
      {"another program's database", foreign, std::nullopt, "another program"},
      {"a newer layout", wrong_version, std::nullopt, "archive layout version 2"},
      {"a directory named res.asdb", dir / "folder" / "res.asdb", std::nullopt, "is a directory"},
      {"missing file in a missing folder", dir / "nowhere" / "res.asdb", std::nullopt,
       "cannot create an empty archive there: No such file or directory"},
      {"missing file under a plain file", blocker / "res.asdb", std::nullopt,
       "cannot create an empty archive there: " + testing::path_through_a_file_error()},
  };
  // The folder has to exist before the loop, which records for each case whether something stands
  // at the path.
  fs::create_directories(dir / "folder" / "res.asdb");
  for (const Case& c : cases) {
    if (c.bytes) {
      write_bytes(c.path, *c.bytes);
    }
    bool existed = fs::exists(c.path);
    std::vector<uint8_t> before = fs::is_regular_file(c.path) ? read_bytes(c.path) : bytes_of("");
    // Both ways of opening must refuse the file and leave it unchanged, and `error` starts empty
    // for each, so a message cannot be carried over from the first.
    for (Access access : {Access::read_write, Access::read_only}) {
      std::string error;
      EXPECT_FALSE(Archive::open_for_update(c.path, error, access)) << c.name << ": must fail";
      EXPECT_THAT(error, HasSubstr(fs::absolute(c.path).string() + ": "))
          << c.name << ": the message starts with the full path";
      EXPECT_THAT(error, HasSubstr(c.reason)) << c.name << ": the message says why";
    }
    EXPECT_EQ(fs::exists(c.path), existed) << c.name << ": nothing is created or removed";
    if (fs::is_regular_file(c.path)) {
      EXPECT_EQ(read_bytes(c.path), before) << c.name << ": the file must not be changed";
    }
    // SQLite puts its rollback journal beside the database under this name; one left here would
    // show that a write had been started.
    EXPECT_FALSE(fs::exists(c.path.string() + "-journal")) << c.name << ": no journal left";
  }
  EXPECT_TRUE(fs::is_empty(dir / "folder" / "res.asdb")) << "the folder is left as it was";
}

TEST(Archive, PermissionsThatForbidReadingOrCreating) {
  // On POSIX systems the superuser may read and write whatever the permission bits say, so there
  // the refusals below would not happen.
  if (const std::string why = testing::why_permissions_cannot_forbid(); !why.empty()) {
    GTEST_SKIP() << why;
  }
  TempDir dir("archive_test");
  fs::path unreadable = dir / "unreadable.asdb";
  make_archive(unreadable, {{RecordKind::image, "a", "a"}});
  // The permissions go after the archive is written, since the writer needs them.
  fs::permissions(unreadable, fs::perms::none);
  fs::path locked = dir / "locked";
  fs::create_directory(locked);
  // Reading and entering stay allowed and just writing is taken away. The lookup can therefore
  // find that res.asdb is missing, and the failure comes from creating it.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  struct Case {
    const char* name;
    fs::path path;
    const char* reason;
  };
  const Case cases[] = {
      {"unreadable file", unreadable, "cannot be read: Permission denied"},
      {"missing file in a read-only folder", locked / "res.asdb",
       "cannot create an empty archive there: Permission denied"},
  };
  for (const Case& c : cases) {
    std::string error;
    // Read-only access is enough to reach both errors, because open_for_update creates a missing
    // file in that mode too.
    EXPECT_FALSE(Archive::open_for_update(c.path, error, Access::read_only)) << c.name;
    EXPECT_THAT(error, HasSubstr(fs::absolute(c.path).string())) << c.name << ": names the file";
    EXPECT_THAT(error, HasSubstr(c.reason)) << c.name << ": says why";
  }
  EXPECT_FALSE(fs::exists(locked / "res.asdb")) << "nothing appears in the read-only folder";
}

TEST(Archive, ReadingLeavesTheFileUntouched) {
  TempDir dir("archive_test");
  fs::path path = dir / "res.asdb";
  make_archive(path, {{RecordKind::image, "a", "a"}, {RecordKind::font, "b", "b"}});
  std::vector<uint8_t> before = read_bytes(path);
  fs::file_time_type stamp = fs::last_write_time(path);
  {
    std::string error;
    // open_for_update is the call that may create a file, so it is the one to show that an
    // existing archive is not written to when read-only access is asked for.
    auto archive = Archive::open_for_update(path, error, Access::read_only);
    ASSERT_TRUE(archive) << error;
    std::vector<Record> records;
    EXPECT_TRUE(archive->read_all(records, error)) << error;
    EXPECT_TRUE(archive->find("A", error)) << error;
    // The attempt to add is part of the test: a refused record must not leave a trace in the bytes
    // or the time compared below.
    EXPECT_FALSE(archive->add(RecordKind::image, "c", bytes_of("c"), error))
        << "a read-only archive refuses new records";
  }
  EXPECT_EQ(read_bytes(path), before) << "reading must not change a byte";
  // Writing the same bytes again would pass the comparison above; the time of the last write gives
  // it away. Both checks run after the inner block has closed the archive, so a write at closing
  // would count too.
  EXPECT_EQ(fs::last_write_time(path), stamp) << "reading must not even touch the file";
}

// Runs `sql` on the SQLite file at `path` with the plain library, outside the archive code.
void run_sql(const fs::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(utf8_name(path).c_str(), &db), SQLITE_OK) << path;
  char* message = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  // The text belongs to SQLite and has to go back through sqlite3_free, so it is copied first. The
  // result is asserted last because a failed ASSERT returns at once and would leave the database
  // open.
  std::string said = message ? message : "";
  sqlite3_free(message);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << "fixture SQL failed: " << said << " in: " << sql;
}

std::set<std::string> names_in(const fs::path& dir) {
  // A set, because directory_iterator gives names in no fixed order and two listings are to be
  // compared.
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    names.insert(e.path().filename().string());
  }
  return names;
}

TEST(Archive, SchemasThatAreNotOursAreRefusedBeforeAnyRecordIsRead) {
  TempDir dir("archive_test");
  // Each case turns a good archive (application id and layout version intact) into one whose
  // schema is not ours. None may be queried: a view over an endless query would never end.
  const std::string endless =
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
      "SELECT i AS position, 'image' AS kind, 'k' || i AS key, zeroblob(999999999) AS data, "
      "0 AS checksum FROM n ORDER BY key";
  struct Case {
    const char* name;
    std::string sql;
    const char* reason;
  };
  // The view offers the columns position, kind, key, data and checksum, so a check of column names
  // would accept it. Its ORDER BY has to collect the rows before it can give the first, and the
  // recursion has no end. The second row has those columns too, but without the primary key; the
  // next two leave the table as it was and add something beside it.
  const Case cases[] = {
      {"records is an endless view", "DROP TABLE records; CREATE VIEW records AS " + endless,
       "not a fruit-machine archive: its \"records\" is a view not laid out as the archive's "
       "table"},
      {"records without its primary key",
       "DROP TABLE records; CREATE TABLE records(position INTEGER, kind TEXT, key TEXT, "
       "data BLOB, checksum INTEGER)",
       "its \"records\" is a table not laid out"},
      {"a trigger beside the table", "CREATE TRIGGER t AFTER INSERT ON records BEGIN SELECT 1; END",
       "it holds a trigger \"t\" besides the table of records"},
      {"an index beside the table", "CREATE INDEX k ON records(key)",
       "it holds an index \"k\" besides"},
      {"no table at all", "DROP TABLE records", "it has no table of records"},
  };
  int n = 0;
  for (const Case& c : cases) {
    fs::path path = dir / ("case" + std::to_string(n++) + ".asdb");
    make_archive(path, {{RecordKind::image, "a", "a"}});
    run_sql(path, c.sql);
    std::vector<uint8_t> before = read_bytes(path);
    for (Access access : {Access::read_only, Access::read_write}) {
      std::string error;
      // steady_clock, because a change of the system's time during the open must not alter the
      // measured span.
      auto started = std::chrono::steady_clock::now();
      EXPECT_FALSE(Archive::open_existing(path, access, error)) << c.name << ": must be refused";
      EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5))
          << c.name << ": the refusal must not run the schema's queries";
      EXPECT_THAT(error, HasSubstr(fs::absolute(path).string() + ": "))
          << c.name << ": names the file";
      EXPECT_THAT(error, HasSubstr(c.reason)) << c.name << ": says what is wrong";
    }
    // Compared after both opens, so a repair or an upgrade attempted by the writable one would
    // show here.
    EXPECT_EQ(read_bytes(path), before) << c.name << ": the file is left as it was";
  }
}

TEST(Archive, ReadOnlyOpensTouchNothingButTheArchive) {
#if defined(__EMSCRIPTEN__)
  GTEST_SKIP() << "the browser's file system has no FIFOs and no other process to leave files";
#endif
  TempDir dir("archive_test");
  fs::path wal = dir / "wal" / "res.asdb";
  fs::path fifo = dir / "fifo" / "res.asdb";
  fs::path journal = dir / "journal" / "res.asdb";
  // Each archive gets a folder of its own, so the listings below hold just that archive and its
  // companions.
  for (const fs::path& p : {wal, fifo, journal}) {
    fs::create_directory(p.parent_path());
    make_archive(p, {{RecordKind::image, "a", "aaa"}, {RecordKind::font, "b", "bbb"}});
  }
  // SQLite keeps the WAL mode in the file itself, so it lasts after this connection closes.
  // Opening such a file normally makes "-wal" and "-shm" files beside it, even for reading, and
  // that is what a read-only open has to avoid.
  run_sql(wal, "PRAGMA journal_mode = WAL");
  if (std::string why = testing::why_no_fifo(); !why.empty()) {
    GTEST_SKIP() << why;
  }
  // Opening a FIFO to read normally waits until another process opens it to write, and none does
  // here. A read-only open that touched the journal's name would hang.
  ASSERT_TRUE(testing::make_fifo(fifo.string() + "-journal")) << "cannot make the FIFO";
  // A leftover rollback journal that is not hot (no transaction in it) beside a good archive.
  testing::write_bytes(journal.string() + "-journal", std::vector<uint8_t>(512, 0));

  struct Case {
    const char* name;
    fs::path path;
  };
  const Case cases[] = {
      {"archive in WAL mode", wal},
      {"a FIFO named like its journal", fifo},
      {"a leftover journal", journal},
  };
  for (const Case& c : cases) {
    // Taken with the companions in place, so a journal or FIFO that was removed shows up just as a
    // new file does.
    std::set<std::string> before = names_in(c.path.parent_path());
    std::vector<uint8_t> bytes = read_bytes(c.path);
    // Without write permission no file can be made or removed in the folder, and the archive must
    // open all the same. The right to enter stays, since the file could not be reached otherwise.
    fs::permissions(c.path.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    {
      std::string error;
      auto archive = Archive::open_existing(c.path, Access::read_only, error);
      ASSERT_TRUE(archive) << c.name << ": a good archive must open read-only: " << error;
      std::vector<Record> records;
      EXPECT_TRUE(archive->read_all(records, error)) << c.name << ": " << error;
      EXPECT_EQ(records.size(), 2u) << c.name << ": both records are read";
      EXPECT_TRUE(archive->find("B", error)) << c.name << ": " << error;
    }
    // The archive has been closed by the inner block. Writing is allowed again, so that the writer
    // at the end of this test is stopped by the FIFO and not by the folder's permissions.
    fs::permissions(c.path.parent_path(), fs::perms::owner_all);
    EXPECT_EQ(names_in(c.path.parent_path()), before)
        << c.name << ": no file may appear or go beside the archive";
    EXPECT_EQ(read_bytes(c.path), bytes) << c.name << ": the archive is not changed";
  }
  // A writer would open the journal: a FIFO there is refused rather than waited on.
  std::string error;
  EXPECT_FALSE(Archive::open_existing(fifo, Access::read_write, error))
      << "a FIFO beside the archive must stop a writer";
  EXPECT_THAT(error, HasSubstr(fifo.string() + "-journal beside it is not a regular file"))
      << "the message names the FIFO";
}

TEST(Archive, PathsResolveAsTheKernelResolvesThem) {
  if (std::string why = testing::why_no_symbolic_links(); !why.empty()) {
    GTEST_SKIP() << why;
  }
  TempDir dir("archive_test");
  // real/lnk points to other/deep, so real/lnk/.. is other, not real.
  fs::create_directories(dir / "real");
  fs::create_directories(dir / "other" / "deep");
  fs::create_directory_symlink(dir / "other" / "deep", dir / "real" / "lnk");
  // Joining paths with / does not simplify them, so the ".." stays in and it is up to the archive
  // code to resolve it.
  fs::path through_link = dir / "real" / "lnk" / ".." / "x.asdb";
  std::string error;
  {
    auto archive = Archive::open_for_update(through_link, error);
    ASSERT_TRUE(archive) << "the archive must be created where the kernel puts it: " << error;
    // The scratch folder may itself be reached through a link, so it is made canonical before the
    // comparison.
    EXPECT_EQ(archive->path(), fs::canonical(dir.path()) / "other" / "x.asdb")
        << "the archive knows the path the kernel reached";
    ASSERT_TRUE(archive->add(RecordKind::image, "a", bytes_of("a"), error)) << error;
  }
  EXPECT_TRUE(fs::exists(dir / "other" / "x.asdb")) << "written where the kernel resolves it";
  EXPECT_FALSE(fs::exists(dir / "real" / "x.asdb")) << "not where a lexical reading puts it";
  // The first archive was closed by the block above, so this open has to find the written file
  // from the path alone.
  auto again = Archive::open_existing(through_link, Access::read_only, error);
  ASSERT_TRUE(again) << "the same spelling finds the same file again: " << error;
  std::vector<Record> records;
  ASSERT_TRUE(again->read_all(records, error)) << error;
  EXPECT_EQ(records.size(), 1u) << "it is the archive just written";
}

TEST(Archive, AddRefusesUnusableKeys) {
  TempDir dir("archive_test");
  std::string error;
  auto archive = Archive::open_for_update(dir / "res.asdb", error);
  ASSERT_TRUE(archive) << error;
  // The length 3 is given because a plain literal would end at the zero and yield the valid key
  // "a".
  const std::string cases[] = {"", std::string("a\0b", 3), std::string(1025, 'k')};
  for (const std::string& key : cases) {
    // The message gives the length in place of the key, which may be empty, hold a zero byte or
    // fill a page.
    EXPECT_FALSE(archive->add(RecordKind::image, key, bytes_of("x"), error))
        << "key of " << key.size() << " bytes must be refused";
    EXPECT_THAT(error, HasSubstr("a key must be")) << "the message says what a key must be";
  }
  // With 1025 bytes refused above and 1024 accepted here, the limit is fixed to the byte.
  EXPECT_TRUE(archive->add(RecordKind::image, std::string(1024, 'k'), bytes_of("x"), error))
      << "1024 bytes is still a key: " << error;
}

TEST(Archive, HelpersForKeysAndChecksums) {
  struct MatchCase {
    std::string_view a;
    std::string_view b;
    bool equal;
  };
  // The last two pairs differ by 0x20, just as capital and small letters do: "[" is 0x5B and "{"
  // is 0x7B, "@" is 0x40 and "`" is 0x60. They stand right beside the letters' ranges, so folding
  // by that one bit, or with a range one too wide, would wrongly match them.
  const MatchCase matches[] = {
      {"23ok1.image", "23OK1.IMAGE", true},
      {"abc", "abd", false},
      {"abc", "abcd", false},
      {"", "", true},
      {"[", "{", false},
      {"@", "`", false},
  };
  for (const MatchCase& c : matches) {
    EXPECT_EQ(keys_match(c.a, c.b), c.equal) << '"' << c.a << "\" vs \"" << c.b << '"';
  }
  // quote_key adds quotes around the key, so quotes inside it need a backslash to keep the end
  // clear. A control character becomes \x and two hex digits.
  EXPECT_EQ(quote_key("a\"b\\c\n"), "\"a\\\"b\\\\c\\x0A\"") << "quotes and controls escaped";
  struct PrintCase {
    std::string_view raw;
    std::string_view shown;
  };
  // Unlike quote_key, printable adds no quotes and leaves those in the text alone. The byte 0x1B
  // starts terminal commands, here one that clears the screen, so a file name must not send it
  // raw. 0x7F lies above the other control characters and needs its own row, while the UTF-8 bytes
  // of the last row pass unchanged.
  const PrintCase prints[] = {
      {"/plain/path.asdb", "/plain/path.asdb"},
      {"a\nb", "a\\x0Ab"},
      {"\x1B[2Jwiped", "\\x1B[2Jwiped"},
      {"tab\there", "tab\\x09here"},
      {"back\\slash", "back\\\\slash"},
      {"del\x7F", "del\\x7F"},
      {"\xC3\xA4pfel \"q\"", "\xC3\xA4pfel \"q\""},
  };
  for (const PrintCase& c : prints) {
    EXPECT_EQ(printable(c.raw), c.shown) << "printable must escape controls and backslashes only";
  }
  // Published FNV-1a 64 test vectors.
  EXPECT_EQ(fnv1a64({}), 0xcbf29ce484222325ULL) << "FNV-1a of nothing is the offset basis";
  // One byte checks a single round of the sum, and the six bytes of "foobar" below check that the
  // rounds follow one another in order.
  EXPECT_EQ(fnv1a64(bytes_of("a")), 0xaf63dc4c8601ec8cULL) << "FNV-1a of \"a\"";
  EXPECT_EQ(fnv1a64(bytes_of("foobar")), 0x85944171f73967e8ULL) << "FNV-1a of \"foobar\"";
}

}  // namespace
}  // namespace archive
