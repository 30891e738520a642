/*
 * Runs the shared append-store check for foreign files on the analytics store, using the
 * ForeignFiles() samples.
 */
#include "platform/analytics/analytics_event_store.h"

#include <gtest/gtest.h>

#include "testing/append_store_checks.h"
#include "tests/platform/analytics/analytics_store_traits.h"

TEST(AnalyticsEventStore, AForeignFileIsMovedAsideWithEveryByte) {
  ExpectForeignFilesMovedAside<AnalyticsStoreTraits>(ForeignFiles());
}
