#include "platform/attribution/attribution_store.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "tests/engine/store/foreign_files.h"

TEST(AttributionStore, AForeignFileIsMovedAsideWithEveryByte) {
  std::vector<ForeignFile> cases = ForeignFiles();
  cases.push_back({"an analytics store", [](const auto& p) {
                     MakeSqliteFile(p,
                                    "CREATE TABLE events(id INTEGER PRIMARY KEY);"
                                    "PRAGMA application_id = 1179011137; PRAGMA user_version = 1;");
                   }});
  for (const ForeignFile& foreign : cases) {
    SCOPED_TRACE(foreign.name);
    TempDir dir;
    const auto path = dir / AttributionStore::FileName;
    foreign.make(path);
    const std::string original = ReadBytes(path);
    CaptureLogSink log;
    {
      AttributionStore store(path);
      ASSERT_TRUE(store.IsOpen());
      AttributionRecord record;
      record.name = "after";
      EXPECT_TRUE(store.Append(record));
    }
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].severity, LogSeverity::Warning);
    EXPECT_TRUE(
        log.Lines()[0].text.starts_with("attribution: " + path.string() + " is not a usable store"))
        << log.Lines()[0].text;
    const auto moved = dir.Entries(std::string(AttributionStore::FileName) + ".broken-");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(ReadBytes(moved[0]) == original) << "the moved file keeps its bytes";
    auto read = AttributionStore::ReadAll(path);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.records.size(), 1u);
    EXPECT_EQ(read.records[0].name, "after");
  }
}
