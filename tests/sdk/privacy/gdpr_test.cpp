/*
 * Checks that GDPR::IsApplicable follows the device's country code and that the country table
 * keeps its order and repeats.
 */
#include "sdk/privacy/gdpr.h"

#include <gtest/gtest.h>

#include "platform/android/android_device.h"

using Brindlo::GDPR;

TEST(GDPR, IsApplicableForTheLocaleCountriesOfTheTable) {
  const std::pair<const char*, bool> cases[] = {
      {"DE", true}, {"GB", true},  {"CH", true},  {"NO", true}, {"RE", true},
      {"MF", true}, {"US", false}, {"de", false}, {"", false},  {"DEU", false},
  };
  // Codes match exactly: "DE" applies, while "de", "DEU" and the empty code do not.
  for (auto [country, expected] : cases) {
    SCOPED_TRACE(country);
    DeviceProfile profile = AndroidDevice::Current().Profile();
    profile.country = country;
    AndroidDevice::Current().Use(profile);
    EXPECT_EQ(GDPR::IsApplicable(), expected);
  }
}

TEST(GDPR, TableHoldsTheStoredCodesWithTheirRepeats) {
  EXPECT_EQ(GDPR::Countries.front(), "AT");
  EXPECT_EQ(GDPR::Countries.back(), "MF");
  // Removing duplicates from the table would fail here.
  EXPECT_EQ(std::count(GDPR::Countries.begin(), GDPR::Countries.end(), "AD"), 2);
}
