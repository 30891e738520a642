/*
 * Checks that values written to a PersistentStore read back, both from the open store and from a
 * new one on the same file. Two tables, one for ints and one for strings, list a write, the key to
 * read and the expected result; one template helper runs a case of either kind in its own folder.
 * Separate tests cover commits without a save call, missing folders, stores in memory, and a
 * second SQLite connection that changes the file under an open store.
 */
#include "engine/store/persistent_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/store/store_worker.h"
#include "testing/temp_dir.h"

namespace {

using Write = std::function<void(PersistentStore&)>;

// expected and has are separate because they can disagree: a key that holds a string gives
// GetInt's default, yet HasKey reports it. In the last case "12" is stored, the default -1 comes
// back and has is true.
struct IntCase {
  std::string name;
  Write write;
  std::string key;
  int defaultValue;
  int expected;
  bool has;
};

struct StringCase {
  std::string name;
  Write write;
  std::string key;
  std::string defaultValue;
  std::string expected;
  bool has;
};

// Pasted into SQL text, this key would close the statement and drop the table; it shows whether
// keys are passed as data.
const std::string kSqlKey = "'); DROP TABLE kv; --";
const std::string kQuoteKey = "it's a \"quoted\" key";

// A default that differs from the stored value tells a real read from a fallback: with 0 stored
// and a default of 9, reading 9 would mean that zero is taken for absent.
std::vector<IntCase> IntCases() {
  return {
      {"absent key reads the default", [](PersistentStore&) {}, "STAGE", 7, 7, false},
      {"absent key with default 0", [](PersistentStore&) {}, "STAGE", 0, 0, false},
      {"set", [](PersistentStore& s) { s.SetInt("STAGE", 5); }, "STAGE", 0, 5, true},
      {"overwrite",
       [](PersistentStore& s) {
         s.SetInt("STAGE", 5);
         s.SetInt("STAGE", -3);
       },
       "STAGE", 0, -3, true},
      {"largest", [](PersistentStore& s) { s.SetInt("k", INT_MAX); }, "k", 0, INT_MAX, true},
      {"smallest", [](PersistentStore& s) { s.SetInt("k", INT_MIN); }, "k", 0, INT_MIN, true},
      {"zero is not absent", [](PersistentStore& s) { s.SetInt("k", 0); }, "k", 9, 0, true},
      {"delete",
       [](PersistentStore& s) {
         s.SetInt("STAGE", 5);
         s.DeleteKey("STAGE");
       },
       "STAGE", 1, 1, false},
      {"delete keeps other keys",
       [](PersistentStore& s) {
         s.SetInt("STAGE", 5);
         s.SetInt("CLEAR", 1);
         s.DeleteKey("STAGE");
       },
       "CLEAR", 0, 1, true},
      {"delete all",
       [](PersistentStore& s) {
         s.SetInt("STAGE", 5);
         s.SetString("name", "x");
         s.DeleteAll();
       },
       "STAGE", 2, 2, false},
      {"keys differ by case",
       [](PersistentStore& s) {
         s.SetInt("stage", 1);
         s.SetInt("STAGE", 2);
       },
       "stage", 0, 1, true},
      {"key with quotes",
       [](PersistentStore& s) {
         // The key begins with "it" and then a quote; a key cut off at the quote would meet the
         // second entry and read 8, not 4.
         s.SetInt(kQuoteKey, 4);
         s.SetInt("it", 8);
       },
       kQuoteKey, 0, 4, true},
      {"key that reads as SQL",
       [](PersistentStore& s) {
         s.SetInt("JUMPCOUNT", 3);
         s.SetInt(kSqlKey, 9);
       },
       "JUMPCOUNT", 0, 3, true},
      {"empty key", [](PersistentStore& s) { s.SetInt("", 6); }, "", 0, 6, true},
      {"unicode key", [](PersistentStore& s) { s.SetInt("рыба🐟", 11); }, "рыба🐟", 0, 11, true},
      {"a string is not an int", [](PersistentStore& s) { s.SetString("STAGE", "12"); }, "STAGE",
       -1, -1, true},
  };
}

// The explicit length 3 in the zero byte case keeps the whole value; from a plain literal
// std::string would stop at the zero and the case would test "a".
std::vector<StringCase> StringCases() {
  return {
      {"absent key reads the default", [](PersistentStore&) {}, "stamp", "none", "none", false},
      {"set", [](PersistentStore& s) { s.SetString("stamp", "hello"); }, "stamp", "", "hello",
       true},
      {"empty string is not absent", [](PersistentStore& s) { s.SetString("stamp", ""); }, "stamp",
       "default", "", true},
      {"unicode", [](PersistentStore& s) { s.SetString("stamp", "Fisch 🐟 ñ 日本語"); }, "stamp", "",
       "Fisch 🐟 ñ 日本語", true},
      {"embedded zero byte",
       [](PersistentStore& s) { s.SetString("stamp", std::string("a\0b", 3)); }, "stamp", "",
       std::string("a\0b", 3), true},
      {"quotes and SQL in value",
       [](PersistentStore& s) { s.SetString("stamp", "' OR 1=1; --\""); }, "stamp", "",
       "' OR 1=1; --\"", true},
      {"long value", [](PersistentStore& s) { s.SetString("stamp", std::string(100000, 'z')); },
       "stamp", "", std::string(100000, 'z'), true},
      {"overwrite",
       [](PersistentStore& s) {
         s.SetString("stamp", "first");
         s.SetString("stamp", "second");
       },
       "stamp", "", "second", true},
      {"int replaced by string",
       [](PersistentStore& s) {
         s.SetInt("stamp", 3);
         s.SetString("stamp", "3 days");
       },
       "stamp", "", "3 days", true},
      {"an int is not a string", [](PersistentStore& s) { s.SetInt("stamp", 3); }, "stamp", "dflt",
       "dflt", true},
      {"delete",
       [](PersistentStore& s) {
         s.SetString("stamp", "x");
         s.DeleteKey("stamp");
       },
       "stamp", "gone", "gone", false},
      {"key with quotes", [](PersistentStore& s) { s.SetString(kQuoteKey, "q"); }, kQuoteKey, "",
       "q", true},
  };
}

// Checks a case twice over: right after the write, with no wait for the worker, and then from a
// new store. The inner block closes the first store before the second opens. A failed ASSERT
// leaves just this helper, so the caller's loop goes on to the next case.
template <typename Case, typename Read>
void CheckCaseAcrossReopen(const Case& c, Read read) {
  SCOPED_TRACE(c.name);
  TempDir dir;
  const auto path = dir / "prefs.db";
  {
    PersistentStore store(path);
    ASSERT_TRUE(store.IsPersistent());
    c.write(store);
    EXPECT_EQ(read(store, c), c.expected);
    EXPECT_EQ(store.HasKey(c.key), c.has);
  }
  PersistentStore reopened(path);
  EXPECT_EQ(read(reopened, c), c.expected) << "after reopening";
  EXPECT_EQ(reopened.HasKey(c.key), c.has) << "after reopening";
}

}  // namespace

TEST(PersistentStore, IntValuesReadBackAndSurviveReopening) {
  CaptureLogSink log;
  for (const IntCase& c : IntCases()) {
    CheckCaseAcrossReopen(
        c, [](PersistentStore& s, const IntCase& k) { return s.GetInt(k.key, k.defaultValue); });
  }
  EXPECT_TRUE(log.Lines().empty());
}

TEST(PersistentStore, StringValuesReadBackAndSurviveReopening) {
  CaptureLogSink log;
  for (const StringCase& c : StringCases()) {
    CheckCaseAcrossReopen(c, [](PersistentStore& s, const StringCase& k) {
      return s.GetString(k.key, k.defaultValue);
    });
  }
  EXPECT_TRUE(log.Lines().empty());
}

TEST(PersistentStore, WritesAreCommittedWithoutSave) {
  TempDir dir;
  const auto path = dir / "prefs.db";
  PersistentStore writer(path);
  writer.SetInt("JUMPCOUNT", 42);
  writer.SetString("Brindlo_FreezeAds_TimeStamp", "5/2/2024 10:00:00 AM");
  // Writes reach the file through the worker; without this wait the reader could look before the
  // commit.
  StoreWorker::WaitIdle();
  // A second connection sees the values while the writer is still open.
  PersistentStore reader(path);
  EXPECT_EQ(reader.GetInt("JUMPCOUNT"), 42);
  EXPECT_EQ(reader.GetString("Brindlo_FreezeAds_TimeStamp"), "5/2/2024 10:00:00 AM");
}

TEST(PersistentStore, CreatesMissingParentFolders) {
  TempDir dir;
  const auto path = dir.Path() / "data" / "fishfling" / "deep" / "prefs.db";
  {
    PersistentStore store(path);
    EXPECT_TRUE(store.IsPersistent());
    store.SetInt("STAGE", 3);
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(path));
  EXPECT_EQ(PersistentStore(path).GetInt("STAGE"), 3);
}

TEST(PersistentStore, MemoryStoreKeepsValuesUntilDestroyed) {
  PersistentStore store;
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_EQ(store.GetInt("STAGE", 4), 4);
  store.SetInt("STAGE", 2);
  store.SetString("s", "v");
  EXPECT_EQ(store.GetInt("STAGE"), 2);
  EXPECT_EQ(store.GetString("s"), "v");
  EXPECT_EQ(PersistentStore().GetInt("STAGE", 4), 4) << "each memory store is its own";
}

TEST(PersistentStore, UnusableFolderFallsBackToMemoryWithAnError) {
  TempDir dir;
  // A regular file stands where the parent folder has to be, so the folder cannot be created
  // whatever rights the test runs with.
  WriteBytes(dir / "blocker", "a file where a folder should be");
  CaptureLogSink log;
  PersistentStore store(dir / "blocker" / "prefs.db");
  EXPECT_FALSE(store.IsPersistent());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].severity, LogSeverity::Error);
  EXPECT_TRUE(log.Lines()[0].text.starts_with("store: ")) << log.Lines()[0].text;
  EXPECT_EQ(ReadBytes(dir / "blocker"), "a file where a folder should be");
  store.SetInt("STAGE", 1);
  EXPECT_EQ(store.GetInt("STAGE"), 1);
}

namespace {

// A file store with one committed write, and another program's connection
// to its file.
class PersistentStoreBesideAnotherProgram : public ::testing::Test {
 protected:
  // The wait puts STAGE in the file before the other connection opens it, so the tests start from
  // a committed row and an idle worker.
  void SetUp() override {
    ASSERT_TRUE(store.SetInt("STAGE", 3));
    StoreWorker::WaitIdle();
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  }
  // Runs even if SetUp stopped early; sqlite3_close does nothing for the null pointer that other
  // then still holds.
  void TearDown() override { sqlite3_close(other); }
  /// Runs sql on the other program's connection.
  int Exec(const char* sql) { return sqlite3_exec(other, sql, nullptr, nullptr, nullptr); }

  TempDir dir;
  // Order matters: path is built from dir and store from path. Destruction goes in reverse, so the
  // store closes before dir goes.
  const std::filesystem::path path = dir / "prefs.db";
  PersistentStore store{path};
  sqlite3* other = nullptr;
};

}  // namespace

TEST_F(PersistentStoreBesideAnotherProgram, AValueOfAnotherTypeReadsAsTheDefaultButItsKeyIsThere) {
  // Another program stores a real and a blob, which this store never writes.
  ASSERT_EQ(Exec("INSERT OR REPLACE INTO kv VALUES ('STAGE', 2.5), ('SEEN', x'01ff')"), SQLITE_OK);
  // SQLite keeps a type per value, so 2.5 is a real and x'01ff' a blob of two bytes. Neither
  // getter converts them, and both fall back to their defaults.
  for (const char* key : {"STAGE", "SEEN"}) {
    EXPECT_EQ(store.GetInt(key, -1), -1) << key;
    EXPECT_EQ(store.GetString(key, "none"), "none") << key;
    EXPECT_TRUE(store.HasKey(key)) << key;
  }
}

TEST_F(PersistentStoreBesideAnotherProgram, ReadsThatFailForOneCauseSayItOnceAndGiveTheirDefaults) {
  // Another program takes the table away under the open store: every read fails.
  ASSERT_EQ(Exec("DROP TABLE kv"), SQLITE_OK);
  CaptureLogSink log;
  // Seven keys with three reads each make 21 failures but one log line. STAGE was written through
  // this store and still reads as -1, so a committed value comes from the file and not from
  // memory.
  for (const char* key : {"STAGE", "CLEAR", "JUMPCOUNT", "EVENTSTAGE", "HELL", "DEATHS", "SEEN"}) {
    EXPECT_EQ(store.GetInt(key, -1), -1) << key;
    EXPECT_EQ(store.GetString(key, "none"), "none") << key;
    EXPECT_FALSE(store.HasKey(key)) << key;
  }
  EXPECT_EQ(log.Count("store: cannot read"), 1) << ::testing::PrintToString(log.Texts());
  EXPECT_EQ(log.Count("no such table: kv"), 1);
  // Once a read works again, the next failure is told again.
  ASSERT_EQ(Exec("CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID"),
            SQLITE_OK);
  // The new table is empty, so -1 here means an absent key: the read itself worked, which lets the
  // next failure be logged. The count at the end is 2, the first line included.
  EXPECT_EQ(store.GetInt("STAGE", -1), -1);
  ASSERT_EQ(Exec("DROP TABLE kv"), SQLITE_OK);
  EXPECT_EQ(store.GetInt("STAGE", -1), -1);
  EXPECT_EQ(log.Count("store: cannot read"), 2);
}
