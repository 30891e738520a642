#pragma once
// What the app passes when it starts the billboard-ad service.

#include <cstdint>
#include <string>
#include <vector>

/// The service's modes: mobile screens, or augmented and virtual reality.
enum class BillboardMode : std::int32_t { Mobile = 0, AugmentedReality = 1, VirtualReality = 2 };

/// The consent state the service is given.
struct BillboardUserData {
  /// The IAB TCF consent string ("" when none is stored).
  std::string consentString;
  /// 1 when GDPR applies, 0 when not or not known.
  std::int32_t gdprApplied = 0;
  /// The IAB US-privacy string.
  std::string usPrivacy;
};

/// One start-up, as the service received it (the key is kept in memory only).
struct BillboardStart {
  std::string apiKey;
  BillboardMode mode = BillboardMode::Mobile;
  bool restrictUserData = false;
  BillboardUserData userData;
  std::vector<std::string> features;
};
