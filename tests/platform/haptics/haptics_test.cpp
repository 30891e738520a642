/*
 * Four threads add 1000 light impacts each, and the pulse count must rise by exactly 4000.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/haptics/haptics.h"

namespace {

TEST(HapticsThreads, EveryLightImpactIsCountedFromAnyThread) {
  // The count belongs to the process, so only the difference is compared.
  const int before = Haptics::PulseCount();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 1000; ++i) Haptics::LightImpact();
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(Haptics::PulseCount(), before + 4000);
}

}  // namespace
