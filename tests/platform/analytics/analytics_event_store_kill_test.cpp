// Events appended to the analytics store by a child process that is killed
// with SIGKILL at seeded points: every event whose Append had returned is in
// the store afterwards, in order, none twice.

#include <gtest/gtest.h>

#include "testing/append_store_checks.h"
#include "tests/platform/analytics/analytics_store_traits.h"

TEST(AnalyticsEventStoreKill, AppendedEventsSurviveAKillRightAfter) {
  ExpectAppendsSurviveKills<AnalyticsStoreTraits>(20240502);
}

TEST(AnalyticsEventStoreKill, AJournalReplayedOverCommittedRecordsAddsNoneTwice) {
  ExpectJournalReplayedOnce<AnalyticsStoreTraits>();
}

TEST(AnalyticsEventStoreKill, AReplayWhoseCheckForStoredEventsFailsAddsNothing) {
  ExpectAFailedReplayCheckAddsNothing<AnalyticsStoreTraits>();
}
