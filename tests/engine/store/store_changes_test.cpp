/*
 * Checks when StoreChangeCount moves: on writes and deletes that reach a store file, and not on
 * reads or on writes to a memory store. Each case gets a fresh store already holding STAGE and
 * NAME, and the count is taken before and after its action, with the worker idle both times.
 */
#include "engine/store/store_changes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/store/persistent_store.h"
#include "engine/store/store_worker.h"
#include "testing/temp_dir.h"

namespace {

struct ChangeCase {
  std::string name;
  bool inFile;
  std::function<void(PersistentStore&)> act;
  bool counts;
};

TEST(StoreChanges, OnlyWritesToAStoreFileCount) {
  const std::vector<ChangeCase> cases = {
      {"a write", true, [](PersistentStore& s) { s.SetInt("STAGE", 3); }, true},
      {"a string write", true, [](PersistentStore& s) { s.SetString("NAME", "fish"); }, true},
      {"a delete", true, [](PersistentStore& s) { s.DeleteKey("STAGE"); }, true},
      {"reads", true,
       [](PersistentStore& s) {
         s.GetInt("STAGE");
         s.GetString("NAME");
         s.HasKey("STAGE");
       },
       false},
      {"a write to a memory store", false, [](PersistentStore& s) { s.SetInt("STAGE", 3); }, false},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    auto store = c.inFile ? std::make_unique<PersistentStore>(dir / "prefs.sqlite")
                          : std::make_unique<PersistentStore>();
    store->SetInt("STAGE", 1);
    store->SetString("NAME", "gull");
    // The two writes above may still wait in the journal. Committed after the count is taken, they
    // would make the reads look like a change.
    StoreWorker::WaitIdle();
    const std::uint64_t before = StoreChangeCount();
    c.act(*store);
    StoreWorker::WaitIdle();  // the worker commits what a store journaled
    EXPECT_EQ(StoreChangeCount() != before, c.counts);
  }
}

}  // namespace
