#include "platform/analytics/analytics_event_store.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "tests/engine/store/foreign_files.h"

TEST(AnalyticsEventStore, AForeignFileIsMovedAsideWithEveryByte) {
  for (const ForeignFile& foreign : ForeignFiles()) {
    SCOPED_TRACE(foreign.name);
    TempDir dir;
    const auto path = dir / AnalyticsEventStore::FileName;
    foreign.make(path);
    const std::string original = ReadBytes(path);
    CaptureLogSink log;
    {
      AnalyticsEventStore store(path);
      ASSERT_TRUE(store.IsOpen());
      AnalyticsEventRecord event;
      event.name = "after";
      EXPECT_TRUE(store.Append(event));
    }
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].severity, LogSeverity::Warning);
    EXPECT_TRUE(
        log.Lines()[0].text.starts_with("analytics: " + path.string() + " is not a usable store"))
        << log.Lines()[0].text;
    const auto moved = dir.Entries(std::string(AnalyticsEventStore::FileName) + ".broken-");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(ReadBytes(moved[0]) == original) << "the moved file keeps its bytes";
    auto read = AnalyticsEventStore::ReadAll(path);
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.events.size(), 1u);
    EXPECT_EQ(read.events[0].name, "after");
  }
}
