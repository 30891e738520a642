#pragma once
// One app's ad access data, with two factories that fill it with the test or
// back-up values supplied with the game (the resource asset of type
// "AccessDataConfig" under resources/AccessData; empty texts where it has none).
// Nothing at run time calls the factories.

#include <cstdint>
#include <string>

#include "sdk/core/runtime_platform.h"

namespace Brindlo {

struct AccessData {
  std::string BundleId;
  /// 1 Android, 2 iOS.
  std::int32_t Platform = 0;
  /// Least time between interstitials, in seconds.
  std::int32_t InterstitialInterval = 0;
  std::string InterstitialAdUnitId;
  std::string BannerAdUnitId;
  std::string RewardedAdUnitId;
  std::string OdeeoKey;
  std::string StoreId;
  bool AdvertySandboxMode = false;
  std::string AdvertyKey;
  std::string Extra;

  /// A record with test values; writes the information line "TestSetup".
  static AccessData TestSetup();
  /// The back-up values of iOS (8) or Android (11); any other platform writes
  /// "BackupSetup failed" and gives the test record.
  static AccessData BackupSetup(RuntimePlatform platform);
};

}  // namespace Brindlo
