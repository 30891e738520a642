/*
 * Runs the shared foreign-file check on the attribution store, so that data which isn't its own is
 * kept aside whole.
 */
#include "platform/attribution/attribution_store.h"

#include <gtest/gtest.h>

#include "testing/append_store_checks.h"
#include "tests/platform/attribution/attribution_store_traits.h"

TEST(AttributionStore, AForeignFileIsMovedAsideWithEveryByte) {
  std::vector<ForeignFile> cases = ForeignFiles();
  // A well-formed SQLite database can be foreign too, here one with only an events table.
  cases.push_back({"an analytics store", [](const auto& p) {
                     MakeSqliteFile(p,
                                    "CREATE TABLE events(id INTEGER PRIMARY KEY);"
                                    "PRAGMA application_id = 1179011137; PRAGMA user_version = 1;");
                   }});
  ExpectForeignFilesMovedAside<AttributionStoreTraits>(cases);
}
