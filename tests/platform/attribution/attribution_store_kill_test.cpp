// Records appended to the attribution store by a child process that is killed
// with SIGKILL at seeded points: every record whose Append had returned is in
// the store afterwards, in order, none twice.

#include <gtest/gtest.h>

#include "testing/append_store_checks.h"
#include "tests/platform/attribution/attribution_store_traits.h"

TEST(AttributionStoreKill, AppendedRecordsSurviveAKillRightAfter) {
  ExpectAppendsSurviveKills<AttributionStoreTraits>(20240503);
}

TEST(AttributionStoreKill, AJournalReplayedOverCommittedRecordsAddsNoneTwice) {
  ExpectJournalReplayedOnce<AttributionStoreTraits>();
}

TEST(AttributionStoreKill, AReplayWhoseCheckForStoredRecordsFailsAddsNothing) {
  ExpectAFailedReplayCheckAddsNothing<AttributionStoreTraits>();
}
