// Events appended to the analytics store by a child process that is killed
// with SIGKILL at seeded points: every event whose Append had returned is in
// the store afterwards, in order, none twice.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/log/log.h"
#include "platform/analytics/analytics_event_store.h"
#include "tests/engine/store/kill_child.h"
#include "tests/engine/store/temp_dir.h"

TEST(AnalyticsEventStoreKill, AppendedEventsSurviveAKillRightAfter) {
  TempDir dir;
  const auto path = dir / AnalyticsEventStore::FileName;
  std::mt19937 random(20240502);
  std::uniform_int_distribution<int> acksBeforeKill(0, 60);
  CaptureLogSink log;
  std::size_t confirmed = 0;
  for (int kill = 0; kill < 20; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    const std::size_t first = AnalyticsEventStore::ReadAll(path).events.size();
    const int acks = acksBeforeKill(random);
    ASSERT_TRUE(WriteInChildAndKill(
        [&](long i) {
          static AnalyticsEventStore* store = new AnalyticsEventStore(path);
          AnalyticsEventRecord event;
          event.thread = "main";
          event.name = "e" + std::to_string(first + static_cast<std::size_t>(i));
          event.parameters = std::vector<AnalyticsParameter>{{"stage", "Stage 001"}, {"value", 0.5}};
          return store->Append(event);
        },
        acks));
    confirmed += static_cast<std::size_t>(acks);
    auto read = AnalyticsEventStore::ReadAll(path);
    ASSERT_TRUE(read.ok || confirmed == 0) << read.error;
    ASSERT_GE(read.events.size(), confirmed) << "an appended event was lost";
    for (std::size_t i = 0; i < read.events.size(); ++i) {
      ASSERT_EQ(read.events[i].name, "e" + std::to_string(i));
      ASSERT_TRUE(read.events[i].parameters.has_value());
      ASSERT_EQ(read.events[i].parameters->size(), 2u) << "an event without all its parameters";
    }
    confirmed = read.events.size();
  }
  EXPECT_TRUE(log.Lines().empty()) << log.Texts()[0];
  EXPECT_TRUE(dir.Entries(std::string(AnalyticsEventStore::FileName) + ".broken-").empty());
}
