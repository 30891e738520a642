/*
 * Checks how the analytics section of a vendor profile is read from JSON: the status names, the
 * defaults, the errors for wrong input and the shipped profiles. FromJson is the single entry
 * point, and it reports bad input by throwing std::invalid_argument.
 */
#include "platform/analytics/analytics_profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

TEST(AnalyticsProfile, StatusNamesAreTheServicesOwn) {
  const std::pair<DependencyStatus, const char*> names[] = {
      {DependencyStatus::Available, "Available"},
      {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
      {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
      {DependencyStatus::UnavilableMissing, "UnavilableMissing"},
      {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
      {DependencyStatus::UnavailableUpdaterequired, "UnavailableUpdaterequired"},
      {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
      {DependencyStatus::UnavailableOther, "UnavailableOther"},
  };
  // The table is in numeric order, so index i is also the enum value, 0 to 7. Each name must
  // convert both ways, including the one spelled "Unavilable".
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(static_cast<int>(names[i].first), i);
    EXPECT_EQ(DependencyStatusName(names[i].first), names[i].second);
    auto profile = AnalyticsProfile::FromJson({{"dependencyStatus", names[i].second}});
    EXPECT_EQ(profile.dependencyStatus, names[i].first);
  }
}

TEST(AnalyticsProfile, ReadsTheSection) {
  auto profile = AnalyticsProfile::FromJson(
      nlohmann::json::parse(R"({"checkError": "no services", "checkDelaySeconds": 1.5})"));
  EXPECT_EQ(profile.checkError, "no services");
  EXPECT_DOUBLE_EQ(profile.checkDelaySeconds, 1.5);
  // An empty section is valid and means that the services are available.
  EXPECT_EQ(AnalyticsProfile::FromJson(nlohmann::json::object()).dependencyStatus,
            DependencyStatus::Available);
}

TEST(AnalyticsProfile, WrongValuesNameTheKey) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"dependencyStatus": "UnavailableMissing"})",
       "dependencyStatus"},  // the service spells it "Unavilable"
      {R"({"dependencyStatus": 3})", "dependencyStatus"},
      {R"({"checkDelaySeconds": -1})", "checkDelaySeconds"},
      {R"({"checkDelaySeconds": "soon"})", "checkDelaySeconds"},
      {R"({"checkError": false})", "checkError"},
      {R"({"dependencyStatusx": "Available"})", "dependencyStatusx"},
      {R"([1, 2])", "object"},
  };
  for (const auto& [text, key] : cases) {
    try {
      AnalyticsProfile::FromJson(nlohmann::json::parse(text));
      // Reached only if FromJson accepted the bad text. An exception of another type is not caught
      // here and fails the test as well.
      ADD_FAILURE() << text;
    } catch (const std::invalid_argument& e) {
      // The message has to contain the offending key, or the word "object" when the section is not
      // an object at all.
      EXPECT_NE(std::string(e.what()).find(key), std::string::npos) << e.what();
    }
  }
}

TEST(AnalyticsProfile, TheShippedVendorProfilesRead) {
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(FISHFLING_ASSET_DIR) / "vendors")) {
    std::ifstream in(entry.path());
    nlohmann::json profile = nlohmann::json::parse(in);
    // A profile may lack an analytics section, but each file in the directory must be valid JSON,
    // or parse throws and the test fails.
    if (!profile.contains("analytics")) continue;
    EXPECT_NO_THROW(AnalyticsProfile::FromJson(profile["analytics"])) << entry.path();
  }
}
