/*
 * Opens a PersistentStore on files it cannot use and checks that the old file is moved aside
 * unchanged while a new, empty store takes its place. A table of cases builds the kinds of broken
 * file; the first test runs through it in fresh folders, comparing bytes, the log line and the
 * values after a reopen. The other two tests cover repeated breakage at one path and a leftover
 * write-ahead log.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/store/persistent_store.h"
#include "testing/temp_dir.h"

namespace {

// The seed fixes the bytes, since the standard defines mt19937's sequence, so a failing file can
// be built again.
std::string RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xff);
  return bytes;
}

/// Builds a database at path with the given SQL, in rollback mode so that the
/// file alone holds it once closed.
void MakeDatabase(const std::filesystem::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
}

struct BrokenCase {
  std::string name;
  std::function<void(const std::filesystem::path&)> make;
};

// The table a good store has. The cases that use it differ from a good store in one point: the
// version, an extra table or damaged bytes.
const std::string kStoreTable =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;";

std::vector<BrokenCase> BrokenCases() {
  return {
      {"random bytes", [](const auto& p) { WriteBytes(p, RandomBytes(8192, 7)); }},
      {"a text file", [](const auto& p) { WriteBytes(p, "STAGE=3\nJUMPCOUNT=10\n"); }},
      {"database header then garbage",
       [](const auto& p) {
         // The length is given because the header ends in a zero byte, which would otherwise end
         // the string: 15 characters and the zero make 16, and 4080 more bytes fill one page of
         // 4096.
         WriteBytes(p, std::string("SQLite format 3\0", 16) + RandomBytes(4080, 11));
       }},
      {"another program's database",
       [](const auto& p) { MakeDatabase(p, "CREATE TABLE scores(name, points);"); }},
      {"a store of an unknown version",
       [](const auto& p) {
         MakeDatabase(p,
                      kStoreTable + "PRAGMA application_id = 1179011143; PRAGMA user_version = 9;");
       }},
      {"a store with extra tables",
       [](const auto& p) {
         MakeDatabase(p, kStoreTable +
                             "CREATE TABLE extra(x); PRAGMA application_id = 1179011143;"
                             "PRAGMA user_version = 1;");
       }},
      {"a damaged store",
       [](const auto& p) {
         MakeDatabase(p, kStoreTable +
                             "PRAGMA application_id = 1179011143; PRAGMA user_version = 1;"
                             "INSERT INTO kv VALUES ('STAGE', 4);");
         // Page 2 holds the table; overwrite its b-tree header.
         std::string bytes = ReadBytes(p);
         // With SQLite's default page size, page 1 is bytes 0 to 4095, so this overwrites bytes
         // 4096 to 4159. The header and schema in page 1 stay intact; the size check keeps a
         // shorter file in range.
         for (std::size_t i = 4096; i < 4096 + 64 && i < bytes.size(); ++i) bytes[i] = '\x7f';
         WriteBytes(p, bytes);
       }},
  };
}

// The ASSERT stops this helper before lines[0] is touched on an empty list. What follows
// ".broken-" in the new name is left open.
void ExpectOneMoveLine(const CaptureLogSink& log, const std::filesystem::path& path) {
  const auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].severity, LogSeverity::Warning);
  EXPECT_TRUE(lines[0].text.starts_with("store: " + path.string() + " is not a usable store"))
      << lines[0].text;
  EXPECT_NE(lines[0].text.find("moved it to " + path.string() + ".broken-"), std::string::npos)
      << lines[0].text;
}

}  // namespace

TEST(BrokenStore, IsMovedAsideWithOneLineAndAFreshStoreStarts) {
  for (const BrokenCase& c : BrokenCases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto path = dir / "prefs.db";
    c.make(path);
    const std::string original = ReadBytes(path);
    ASSERT_FALSE(original.empty());
    {
      CaptureLogSink log;
      PersistentStore store(path);
      ExpectOneMoveLine(log, path);
      EXPECT_TRUE(store.IsPersistent());
      EXPECT_EQ(store.GetInt("STAGE", -1), -1) << "the fresh store is empty";
      store.SetInt("STAGE", 2);
    }
    const auto moved = dir.Entries("prefs.db.broken-");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(ReadBytes(moved[0]) == original) << "the moved file keeps its bytes";

    CaptureLogSink log;
    EXPECT_EQ(PersistentStore(path).GetInt("STAGE"), 2) << "the fresh store is a good store";
    EXPECT_TRUE(log.Lines().empty());
  }
}

TEST(BrokenStore, SecondBrokenFileDoesNotReplaceTheFirst) {
  TempDir dir;
  const auto path = dir / "prefs.db";
  const std::string first = RandomBytes(4096, 1), second = RandomBytes(4096, 2);
  WriteBytes(path, first);
  { PersistentStore store(path); }
  // Overwrites the good store that the first opening left here, so the same path breaks twice. The
  // two moved files need different names, or the first bytes would be gone.
  WriteBytes(path, second);
  { PersistentStore store(path); }

  std::vector<std::string> kept;
  for (const auto& moved : dir.Entries("prefs.db.broken-")) kept.push_back(ReadBytes(moved));
  EXPECT_EQ(kept.size(), 2u);
  EXPECT_NE(std::find(kept.begin(), kept.end(), first), kept.end());
  EXPECT_NE(std::find(kept.begin(), kept.end(), second), kept.end());
}

TEST(BrokenStore, LeftoverLogFileMovesWithIt) {
  TempDir dir;
  const auto path = dir / "prefs.db";
  const std::string wal = RandomBytes(2048, 5);
  WriteBytes(path, RandomBytes(4096, 4));
  WriteBytes(dir / "prefs.db-wal", wal);
  std::filesystem::path movedTo;
  {
    PersistentStore store(path);
    store.SetInt("STAGE", 1);
    const auto moved = dir.Entries("prefs.db.broken-");
    // The prefix also matches the moved side files, so the main file is the one without their
    // endings.
    for (const auto& p : moved) {
      if (!p.string().ends_with("-wal") && !p.string().ends_with("-shm")) movedTo = p;
    }
  }
  ASSERT_FALSE(movedTo.empty());
  // SQLite finds a log by the database's name plus "-wal", so the moved pair must keep that
  // relation. A log left at the old name could be taken for the fresh store's.
  EXPECT_TRUE(ReadBytes(movedTo.string() + "-wal") == wal);
  EXPECT_FALSE(ReadBytes(dir / "prefs.db-wal") == wal);
  EXPECT_EQ(PersistentStore(path).GetInt("STAGE"), 1);
}
