// Records appended to the attribution store by a child process that is killed
// with SIGKILL at seeded points: every record whose Append had returned is in
// the store afterwards, in order, none twice.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/log/log.h"
#include "platform/attribution/attribution_store.h"
#include "tests/engine/store/kill_child.h"
#include "tests/engine/store/temp_dir.h"

TEST(AttributionStoreKill, AppendedRecordsSurviveAKillRightAfter) {
  TempDir dir;
  const auto path = dir / AttributionStore::FileName;
  std::mt19937 random(20240503);
  std::uniform_int_distribution<int> acksBeforeKill(0, 60);
  CaptureLogSink log;
  std::size_t confirmed = 0;
  for (int kill = 0; kill < 20; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    const std::size_t first = AttributionStore::ReadAll(path).records.size();
    const int acks = acksBeforeKill(random);
    ASSERT_TRUE(WriteInChildAndKill(
        [&](long i) {
          static AttributionStore* store = new AttributionStore(path);
          AttributionRecord record;
          record.kind = AttributionRecordKind::AdRevenue;
          record.thread = "mediation";
          record.ad = {"AppLovin",   "USD",
                       0.01,         "unit",
                       "Brightwave", std::to_string(first + static_cast<std::size_t>(i)),
                       ""};
          return store->Append(record);
        },
        acks));
    confirmed += static_cast<std::size_t>(acks);
    auto read = AttributionStore::ReadAll(path);
    ASSERT_TRUE(read.ok || confirmed == 0) << read.error;
    ASSERT_GE(read.records.size(), confirmed) << "an appended record was lost";
    for (std::size_t i = 0; i < read.records.size(); ++i) {
      ASSERT_EQ(read.records[i].ad.adPlacementName, std::to_string(i));
    }
    confirmed = read.records.size();
  }
  EXPECT_TRUE(log.Lines().empty()) << log.Texts()[0];
  EXPECT_TRUE(dir.Entries(std::string(AttributionStore::FileName) + ".broken-").empty());
}
