/*
 * Opens store files through OpenStoreFile with a format that carries a schema, and checks three
 * outcomes: the file opens again as itself, it cannot be created and the error says why, or its
 * schema differs and it is moved aside for a new one. Each case works in a temporary folder of its
 * own, and the captured log tells a quiet reopen from a replacement.
 */
#include "engine/store/store_file.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/log/log.h"
#include "testing/file_size_limit.h"
#include "testing/temp_dir.h"

namespace {

struct SchemaCase {
  const char* name;
  const char* schema;
};

// Schemas in every form SQLite records: statements as written, statements it
// writes back otherwise, and objects it adds of its own.
const SchemaCase kSchemas[] = {
    {"one table", "CREATE TABLE a(x INTEGER PRIMARY KEY, y TEXT NOT NULL)"},
    {"two tables, the last with its semicolon",
     "CREATE TABLE a(x INTEGER PRIMARY KEY);\n CREATE TABLE b(k TEXT PRIMARY KEY, v) WITHOUT "
     "ROWID;"},
    {"a unique column, which gets an index of its own", "CREATE TABLE a(x TEXT UNIQUE, y)"},
    {"a key that is not the row id", "CREATE TABLE a(x TEXT PRIMARY KEY, y)"},
    {"words SQLite writes back in capitals", "create table a(x, y)"},
    {"an index beside the table", "CREATE TABLE a(x, y); CREATE INDEX a_y ON a(y)"},
};

TEST(StoreFile, AStoreOfEverySchemaFormOpensAgainAsItself) {
  for (const SchemaCase& c : kSchemas) {
    SCOPED_TRACE(c.name);
    const StoreFormat format{"test", "not a test store", 0x54455354, 3, c.schema};
    TempDir dir;
    const auto path = dir / "test.sqlite";
    // The result is a temporary, gone before the open below, which then meets a file that already
    // exists.
    ASSERT_TRUE(OpenStoreFile(path, format).connection);
    CaptureLogSink log;
    // SQLite records "create table a(x, y)" as "CREATE TABLE a(x, y)" and adds an index for a
    // UNIQUE column, so a plain comparison with the format's text would take the store for a
    // foreign one.
    StoreFile again = OpenStoreFile(path, format);
    EXPECT_TRUE(again.connection) << again.error;
    EXPECT_TRUE(log.Texts().empty()) << ::testing::PrintToString(log.Texts());
    EXPECT_TRUE(dir.Entries("test.sqlite.broken-").empty());
  }
}

TEST(StoreFile, AStoreThatCannotBeCreatedForWantOfRoomSaysSo) {
  const StoreFormat format{"test", "not a test store", 0x54455354, 3,
                           "CREATE TABLE a(x INTEGER PRIMARY KEY, y TEXT NOT NULL)"};
  for (const rlim_t room : {rlim_t{0}, rlim_t{1024}, rlim_t{4096}, rlim_t{8192}}) {
    SCOPED_TRACE(room);
    TempDir dir;
    // Declared outside the block so that the result outlives the size limit and is checked without
    // it.
    StoreFile opened;
    {
      const FileSizeLimit full(room);
      opened = OpenStoreFile(dir / "test.sqlite", format);
    }
    // Where the room was enough, there is no error to check.
    if (opened.connection) continue;
    // SQLite's own reason, not what a rollback after it said.
    EXPECT_NE(opened.error.find("creating the store"), std::string::npos) << opened.error;
    EXPECT_EQ(opened.error.find("rollback"), std::string::npos) << opened.error;
    // SQLite's text for SQLITE_OK, which turns up when the message is read only after a later call
    // has succeeded.
    EXPECT_EQ(opened.error.find("not an error"), std::string::npos) << opened.error;
  }
}

TEST(StoreFile, AStoreWithTheRightHeaderButAnotherSchemaIsMovedAside) {
  const StoreFormat made{"test", "not a test store", 0x54455354, 3,
                         "CREATE TABLE a(x INTEGER PRIMARY KEY, y TEXT NOT NULL)"};
  // The same header and the same table, and one thing more or less.
  const char* others[] = {
      "CREATE TABLE a(x INTEGER PRIMARY KEY, y TEXT NOT NULL, z)",
      "CREATE TABLE a(x INTEGER PRIMARY KEY,  y TEXT NOT NULL)",
      "CREATE TABLE a(x INTEGER PRIMARY KEY, y TEXT NOT NULL); CREATE TABLE b(z)",
      "CREATE TABLE a(x INTEGER PRIMARY KEY, y TEXT NOT NULL); CREATE INDEX a_y ON a(y)",
  };
  // The second schema differs by a single space, so even that must count as another schema.
  for (const char* other : others) {
    SCOPED_TRACE(other);
    TempDir dir;
    const auto path = dir / "test.sqlite";
    // All but the schema equals the format in made, so nothing else can cause the move.
    ASSERT_TRUE(OpenStoreFile(path, {"test", "not a test store", 0x54455354, 3, other}).connection);
    CaptureLogSink log;
    StoreFile opened = OpenStoreFile(path, made);
    EXPECT_TRUE(opened.connection) << opened.error;
    ASSERT_EQ(log.Texts().size(), 1u);
    EXPECT_NE(log.Texts()[0].find("is not a usable store (unexpected schema)"), std::string::npos)
        << log.Texts()[0];
    // The file moved aside, with its log files beside it.
    int moved = 0;
    for (const auto& entry : dir.Entries("test.sqlite.broken-")) {
      const std::string name = entry.filename().string();
      // A store moved together with its -wal and -shm files gives three entries but counts as one.
      moved += !name.ends_with("-wal") && !name.ends_with("-shm");
    }
    EXPECT_EQ(moved, 1);
  }
}

}  // namespace
