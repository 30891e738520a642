// Reads of a file store beside its worker's commits, on threads of their own.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/store/persistent_store.h"
#include "testing/temp_dir.h"

TEST(PersistentStoreThreads, ReadsBesideTheWorkersCommitsSeeEveryWriteMadeBeforeThem) {
  TempDir dir;
  PersistentStore store(dir / "prefs.db");
  ASSERT_TRUE(store.SetInt("STAGE", 7));
  constexpr int kWrites = 20000;
  std::atomic<int> made{0};  // the last value of COUNT whose SetInt returned
  std::thread writer([&] {
    for (int i = 1; i <= kWrites; ++i) {
      store.SetInt("COUNT", i);
      made.store(i, std::memory_order_release);
    }
  });
  int stale = 0, wrong = 0, backwards = 0, last = 0;
  while (made.load(std::memory_order_acquire) < kWrites) {
    const int before = made.load(std::memory_order_acquire);
    const int read = store.GetInt("COUNT");
    stale += read < before;
    backwards += read < last;
    last = read;
    wrong += store.GetInt("STAGE") != 7;
  }
  writer.join();
  EXPECT_EQ(stale, 0) << "a read gave an older value than a write made before it";
  EXPECT_EQ(backwards, 0);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(store.GetInt("COUNT"), kWrites);
}
