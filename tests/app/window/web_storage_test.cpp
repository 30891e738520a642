/*
 * Feeds the write-back schedule hand-made change counts and times, without a real clock. Due keeps
 * state: a true answer marks that count as written and starts the half-second wait, so call order
 * matters.
 */
#include "app/window/web_storage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using WebStorage::WriteBackSchedule;

struct Step {
  std::string what;
  std::uint64_t changes;
  double now;
  bool due;
};

TEST(WebStorageSchedule, WritesBackOnlyAfterAChangeAndAtMostTwiceASecond) {
  // The write at 1.2 holds change 3 back at 1.69, only 0.49 s later, until 1.7.
  const std::vector<Step> steps = {
      {"nothing changed since start", 0, 0.0, false},
      {"the first change", 1, 0.1, true},
      {"frames without a change", 1, 1.0, false},
      {"a change within half a second", 2, 1.2, true},
      {"another too soon after it", 3, 1.3, false},
      {"still too soon", 3, 1.69, false},
      {"half a second after the last", 3, 1.7, true},
      {"no change since", 3, 5.0, false},
  };
  WriteBackSchedule schedule;
  for (const Step& s : steps) EXPECT_EQ(schedule.Due(s.changes, s.now), s.due) << s.what;
}

TEST(WebStorageSchedule, AWriteBackAtAPauseCoversWhatChangedBefore) {
  WriteBackSchedule schedule;
  // Begin counts as a write of change 4 at 10.0, so change 5 waits until 10.5.
  schedule.Begin(4, 10.0);
  EXPECT_FALSE(schedule.Due(4, 11.0)) << "written back at the pause";
  EXPECT_FALSE(schedule.Due(5, 10.2)) << "too soon after the pause's write-back";
  EXPECT_TRUE(schedule.Due(5, 10.5));
}

}  // namespace
