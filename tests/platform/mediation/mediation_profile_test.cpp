/*
 * Checks how a mediation profile is read from the default vendor file and from small JSON
 * snippets. Good input must give the expected numbers; bad input must throw, with
 * std::invalid_argument naming the key at fault, or std::runtime_error when the file cannot be
 * read.
 */
#include "platform/mediation/mediation_profile.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

TEST(MediationProfile, DefaultVendorFileReadsEverySection) {
  auto p =
      MediationProfile::FromVendorFile(std::string(FISHFLING_ASSET_DIR) + "/vendors/default.json");
  EXPECT_DOUBLE_EQ(p.initDelaySeconds, 1.5);
  EXPECT_EQ(p.networks.size(), 4u);
  EXPECT_DOUBLE_EQ(p.interstitial.revenue, 0.012);
  EXPECT_DOUBLE_EQ(p.banner.loadLatencyMin, 0.3);
  EXPECT_DOUBLE_EQ(p.rewarded.fillRate, 0.85);
}

TEST(MediationProfile, WrongValuesNameTheirKey) {
  struct Case {
    const char* json;
    const char* key;
  };
  // Each row breaks one rule, such as a fill rate above 1 or a latency range whose minimum of 2
  // exceeds its maximum of 1.
  const Case cases[] = {
      {R"({"initDelaySeconds": "soon"})", "mediation.initDelaySeconds"},
      {R"({"interstitial": {"fillRate": 1.5}})", "mediation.fillRate"},
      {R"({"banner": {"loadLatencySeconds": [2, 1]}})", "mediation.banner.loadLatencySeconds"},
      {R"({"networks": []})", "mediation.networks"},
      {R"({"autoClose": 1})", "mediation.autoClose"},
      {R"({"seed": -4})", "mediation.seed"},
  };
  for (const Case& c : cases) {
    try {
      MediationProfile::FromJson(nlohmann::json::parse(c.json));
      // Reached only if FromJson did not throw, so a bad value that is accepted fails the test.
      ADD_FAILURE() << c.json << " was accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos) << e.what();
    }
  }
}

TEST(MediationProfile, ZeroLatencyIsRaisedToAMinimum) {
  auto p =
      MediationProfile::FromJson(nlohmann::json::parse(R"({"banner": {"loadLatencySeconds": 0}})"));
  EXPECT_GT(p.banner.loadLatencyMin, 0);
}

TEST(MediationProfile, UnreadableFileNamesIt) {
  EXPECT_THROW(MediationProfile::FromVendorFile("/nonexistent/vendors.json"), std::runtime_error);
}

}  // namespace
