/*
 * Checks that a review profile takes the keys present in its JSON, keeps defaults for the rest and
 * rejects bad values with an exception naming the key. It also checks that error codes and their
 * names convert both ways.
 */
#include "platform/review/review_profile.h"

#include <stdexcept>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

TEST(ReviewProfile, ReadsEveryKeyAndKeepsDefaultsForTheOthers) {
  ReviewProfile p = ReviewProfile::FromJson(nlohmann::json::parse(
      R"({"requestLatencySeconds": 0.1, "launchError": "PlayStoreNotFound"})"));
  EXPECT_DOUBLE_EQ(p.requestLatencySeconds, 0.1);
  // Compared with a default-constructed profile, so changing the default does not break the test.
  EXPECT_DOUBLE_EQ(p.launchLatencySeconds, ReviewProfile{}.launchLatencySeconds);
  EXPECT_EQ(p.requestError, ReviewErrorCode::NoError);
  EXPECT_EQ(p.launchError, ReviewErrorCode::PlayStoreNotFound);
}

TEST(ReviewProfile, BadValuesNameTheirKey) {
  struct Case {
    const char* json;
    const char* key;
  };
  // The quoted "1" is a string where a number is needed, and the plain 1 is a number where a flag
  // is needed.
  const Case cases[] = {
      {R"({"requestLatencySeconds": -1})", "review.requestLatencySeconds"},
      {R"({"launchLatencySeconds": "1"})", "review.launchLatencySeconds"},
      {R"({"requestError": "Oops"})", "review.requestError"},
      {R"({"requestThrows": 1})", "review.requestThrows"},
      {R"([])", "review must be an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      ReviewProfile::FromJson(nlohmann::json::parse(c.json));
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos) << e.what();
    }
  }
}

TEST(ReviewErrorCode, NamesRoundTrip) {
  for (ReviewErrorCode code :
       {ReviewErrorCode::NoError, ReviewErrorCode::ErrorRequestingFlow,
        ReviewErrorCode::ErrorLaunchingFlow, ReviewErrorCode::PlayStoreNotFound}) {
    ReviewErrorCode back;
    // Asserted because back has no value until parsing succeeds.
    ASSERT_TRUE(ParseReviewErrorCode(ReviewErrorCodeName(code), back));
    EXPECT_EQ(back, code);
  }
  // The round trip would accept any distinct names, so this pins one spelling.
  EXPECT_STREQ(ReviewErrorCodeName(ReviewErrorCode::PlayStoreNotFound), "PlayStoreNotFound");
}

}  // namespace
