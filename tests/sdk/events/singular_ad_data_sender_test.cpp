/*
 * Sends mediation ad reports through the sender and checks the attribution records that come out:
 * one revenue record per report, plus a milestone event at the fifth and tenth interstitial and
 * rewarded report. The counters and the record list are shared by the whole process and the tests
 * check exact totals without resetting them. Each test therefore has to begin with zero counters
 * and no records.
 */
#include "sdk/events/singular_ad_data_sender.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/attribution/attribution_sdk.h"

using Brindlo::SingularAdDataSender;

namespace {

MediationAdInfo Ad(const std::string& format, double revenue = 0.01) {
  MediationAdInfo info;
  // The format is part of the unit id, so a revenue record can be traced back to the kind of
  // report that caused it.
  info.adUnitIdentifier = "unit-" + format;
  info.adFormat = format;
  info.networkName = "Brightwave";
  info.placement = "stage_clear";
  info.revenue = revenue;
  return info;
}

std::vector<std::string> EventNames() {
  std::vector<std::string> names;
  for (const AttributionRecord& r : AttributionSdk::Records())
    if (r.kind == AttributionRecordKind::Event) names.push_back(r.name);
  return names;
}

int Count(const std::vector<std::string>& names, const std::string& name) {
  return static_cast<int>(std::count(names.begin(), names.end(), name));
}

}  // namespace

TEST(SingularAdDataSender, EveryReportSendsOneRevenueRecordWithItsFields) {
  // The unit id in the record comes from the ad info, not from the first argument. A banner report
  // leaves both counters at zero.
  SingularAdDataSender::SendAdData("ignored", Ad("BANNER", 0.0008));
  auto records = AttributionSdk::Records();
  ASSERT_EQ(records.size(), 1u);
  const AttributionRecord& r = records[0];
  EXPECT_EQ(r.kind, AttributionRecordKind::AdRevenue);
  EXPECT_EQ(r.ad.adPlatform, "AppLovin");
  EXPECT_EQ(r.ad.currency, "USD");
  EXPECT_DOUBLE_EQ(r.ad.revenue, 0.0008);
  EXPECT_EQ(r.ad.adUnitId, "unit-BANNER");
  EXPECT_EQ(r.ad.networkName, "Brightwave");
  EXPECT_EQ(r.ad.adPlacementName, "stage_clear");
  EXPECT_EQ(SingularAdDataSender::IS_COUNT, 0);
  EXPECT_EQ(SingularAdDataSender::RV_COUNT, 0);
}

TEST(SingularAdDataSender, FifthAndTenthOfEachFormatSendTheirMilestonesOnly) {
  // Reports in arrival order; after each, the events expected so far.
  struct Step {
    const char* format;
    std::vector<std::string> eventsAfter;
  };
  // The expected list is built alongside the reports, and each step keeps a copy of it as it stood
  // at that point. The lower-case "inter" and mixed-case "Rewarded" must not count, so the format
  // match is case-sensitive.
  std::vector<Step> steps;
  std::vector<std::string> expected;
  for (int i = 1; i <= 12; ++i) {
    // Added before the INTER step is stored, because the fifth report itself sends IS_5.
    if (i == 5) expected.push_back("IS_5");
    if (i == 10) expected.push_back("IS_10");
    steps.push_back({"INTER", expected});
    steps.push_back({"BANNER", expected});
    steps.push_back({"inter", expected});
    steps.push_back({"Rewarded", expected});
    // Rewarded stops at 11 while interstitial goes on to 12, so mixed-up counters would show in
    // the totals.
    if (i <= 11) {
      if (i == 5) expected.push_back("RV_5");
      if (i == 10) expected.push_back("RV_10");
      steps.push_back({"REWARDED", expected});
    }
  }
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("report " + std::to_string(i + 1) + " " + steps[i].format);
    SingularAdDataSender::SendAdData("", Ad(steps[i].format));
    ASSERT_EQ(EventNames(), steps[i].eventsAfter);
  }
  EXPECT_EQ(SingularAdDataSender::IS_COUNT, 12);
  EXPECT_EQ(SingularAdDataSender::RV_COUNT, 11);
  // Each milestone comes right after the revenue record of its report.
  auto records = AttributionSdk::Records();
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].kind != AttributionRecordKind::Event) continue;
    // A milestone can never be the first record, which also keeps the i - 1 below in range.
    ASSERT_GT(i, 0u);
    EXPECT_EQ(records[i - 1].kind, AttributionRecordKind::AdRevenue);
    EXPECT_EQ(records[i - 1].ad.adUnitId,
              records[i].name[0] == 'I' ? "unit-INTER" : "unit-REWARDED");
  }
  // 12 rounds of four reports plus 11 REWARDED ones make 59 steps; with the four milestones that
  // is 63 records.
  EXPECT_EQ(records.size(), steps.size() + 4);
}

TEST(SingularAdDataSenderThreads, ConcurrentReportsLoseAndDoubleNoMilestone) {
  // 8 threads times 3 reports give 24 per format, enough to pass both the fifth and the tenth.
  constexpr int kThreads = 8, kEach = 3;  // 24 of each format
  std::vector<std::thread> threads;
  std::atomic<bool> go{false};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&go] {
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < kEach; ++i) {
        SingularAdDataSender::SendAdData("", Ad("INTER"));
        SingularAdDataSender::SendAdData("", Ad("REWARDED"));
        SingularAdDataSender::SendAdData("", Ad("BANNER"));
      }
    });
  }
  // Releases the spinning threads together, so that their reports overlap.
  go = true;
  for (auto& t : threads) t.join();
  auto names = EventNames();
  EXPECT_EQ(names.size(), 4u);
  for (const char* milestone : {"IS_5", "IS_10", "RV_5", "RV_10"}) {
    // A count of 0 would mean two threads had skipped past the number, and 2 that both had seen
    // it.
    EXPECT_EQ(Count(names, milestone), 1) << milestone;
  }
  EXPECT_EQ(SingularAdDataSender::IS_COUNT, kThreads * kEach);
  EXPECT_EQ(SingularAdDataSender::RV_COUNT, kThreads * kEach);
  // 3 formats times 24 reports give 72 revenue records, and the four milestones make 76.
  EXPECT_EQ(AttributionSdk::Records().size(), 3u * kThreads * kEach + 4);
}
