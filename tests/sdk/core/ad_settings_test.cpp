/*
 * Checks when AdSettings::HasAPSKey reports a key: given a flag it needs the app id and the slot
 * id of that type, while without an argument the app id alone decides.
 */
#include "sdk/core/ad_settings.h"

#include <gtest/gtest.h>

using Brindlo::AdSettings;

namespace {
// Flag values of the ad types.
enum class Flag { Banner = 1, Interstitial = 2, Rewarded = 4, All = 7 };

struct ApsCase {
  const char* appId;
  const char* slot;  // set on the slot of the flag under test
  Flag flag;
  bool expected;
};
}  // namespace

TEST(AdSettings, HasAPSKeyNeedsTheAppIdAndTheSlotOfOneType) {
  const ApsCase cases[] = {
      {"", "slot", Flag::Interstitial, false}, {"app", "slot", Flag::Interstitial, true},
      {"app", "", Flag::Interstitial, false},  {"app", "slot", Flag::Banner, true},
      {"app", "slot", Flag::Rewarded, true},   {"app", "slot", Flag::All, false},
  };
  for (const ApsCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.flag));
    AdSettings a;
    a.AOS_APS_AppID = c.appId;
    if (c.flag == Flag::Banner) a.AOS_APS_BN_SlotID = c.slot;
    if (c.flag == Flag::Interstitial) a.AOS_APS_IS_SlotID = c.slot;
    if (c.flag == Flag::Rewarded) a.AOS_APS_RV_SlotID = c.slot;
    // Even with the three slots filled, All gives false, because the check answers for a single
    // type.
    if (c.flag == Flag::All) {
      a.AOS_APS_BN_SlotID = a.AOS_APS_IS_SlotID = a.AOS_APS_RV_SlotID = c.slot;
    }
    EXPECT_EQ(a.HasAPSKey(c.flag), c.expected);
    EXPECT_EQ(a.HasAPSKey(), std::string(c.appId) != "");
  }
}

TEST(AdSettings, SlotsDoNotAnswerForEachOther) {
  AdSettings a;
  a.AOS_APS_AppID = "app";
  a.AOS_APS_IS_SlotID = "slot";
  EXPECT_FALSE(a.HasAPSKey(Flag::Banner));
  EXPECT_FALSE(a.HasAPSKey(Flag::Rewarded));
  // 3 is Banner plus Interstitial (1 + 2), passed as a number because Flag has no such value. The
  // filled interstitial slot does not make it true.
  EXPECT_FALSE(a.HasAPSKey(3));  // a combination
}
