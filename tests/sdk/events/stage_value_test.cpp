/*
 * Checks the stage text: the name, a space, then the number padded to three digits, with the sign
 * left out of the padding.
 */
#include "sdk/events/stage_value.h"

#include <gtest/gtest.h>

#include <climits>

TEST(StageValue, PadsTheNumberToThreeDigitsAfterItsSign) {
  const std::tuple<const char*, int, const char*> cases[] = {
      {"Stage", 7, "Stage 007"},
      {"Stage", 42, "Stage 042"},
      {"Stage", 1234, "Stage 1234"},
      {"Stage", 0, "Stage 000"},
      {"Stage", -5, "Stage -005"},
      {"Stage", -1234, "Stage -1234"},
      {"", 3, " 003"},
      {"Stage", INT_MIN, "Stage -2147483648"},
      {"Stage", INT_MAX, "Stage 2147483647"},
  };
  for (const auto& [name, number, expected] : cases) {
    EXPECT_EQ(Brindlo::FormatStageValue(name, number), expected) << number;
  }
}
