/*
 * Starts the headless services on an emptied data folder and stops them again, comparing the state
 * that the services expose through static calls on both sides of the stop.
 */
#include "app/autoplay/headless_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/log/log.h"
#include "engine/store/player_prefs.h"
#include "platform/analytics/analytics_service.h"
#include "platform/attribution/attribution_sdk.h"

namespace {

TEST(HeadlessServices, StopClosesEveryStoreThatStartOpened) {
  Debug::SetStderr(false);
  const auto data = std::filesystem::path(FISHFLING_BINARY_DIR) / "test-data" / "headless-services";
  // An earlier run that crashed may have left its stores here, and this one must start without
  // them.
  std::filesystem::remove_all(data);
  std::string error;
  ASSERT_TRUE(StartHeadlessServices({data, {}, {}}, error)) << error;
  EXPECT_FALSE(AnalyticsService::StorePath().empty());
  EXPECT_FALSE(AttributionSdk::StorePath().empty());
  EXPECT_TRUE(PlayerPrefs::IsPersistent());
  StopHeadlessServices();
  EXPECT_TRUE(AnalyticsService::StorePath().empty());
  EXPECT_TRUE(AttributionSdk::StorePath().empty());
  EXPECT_FALSE(PlayerPrefs::IsPersistent());
  std::filesystem::remove_all(data);
}

}  // namespace
