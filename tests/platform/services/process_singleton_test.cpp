/*
 * Checks that ProcessSingleton makes one object per type, both when threads race for the first use
 * and when MakeOrChange is called again. The object outlives a test, so each test uses a type of
 * its own.
 */
#include "platform/services/process_singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

struct Counted {
  static inline std::atomic<int> made{0};
  explicit Counted(int v) : value(v) { ++made; }
  int value;
};

struct Shared {
  int value = 0;
};

TEST(ProcessSingletonThread, ConcurrentFirstUsesMakeOneObject) {
  std::vector<std::thread> threads;
  // Sized up front, so each thread writes its own slot without a lock.
  std::vector<Counted*> seen(8, nullptr);
  for (int i = 0; i < 8; ++i)
    threads.emplace_back(
        [&, i] { seen[i] = &ProcessSingleton<Counted>::Get([i] { return new Counted(i); }); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(Counted::made.load(), 1);
  for (Counted* object : seen) EXPECT_EQ(object, seen[0]);
}

TEST(ProcessSingleton, MakeOrChangeMakesOnceThenChangesTheSameObject) {
  int made = 0;
  auto make = [&] {
    ++made;
    return new Shared{1};
  };
  auto bump = [](Shared& s) { s.value += 10; };
  Shared& first = ProcessSingleton<Shared>::MakeOrChange(make, bump);
  // The first call only makes the object, leaving 1; the second only changes it, giving 1 + 10 =
  // 11.
  EXPECT_EQ(first.value, 1);
  Shared& second = ProcessSingleton<Shared>::MakeOrChange(make, bump);
  EXPECT_EQ(&second, &first);
  EXPECT_EQ(second.value, 11);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(&ProcessSingleton<Shared>::Get(), &first);
}

}  // namespace
