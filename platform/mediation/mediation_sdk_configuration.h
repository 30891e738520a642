#pragma once
// What the mediation service reports when its initialisation has ended.

#include <string>

struct MediationSdkConfiguration {
  bool isSuccessfullyInitialized = true;
  /// Two-letter country code of the simulated device.
  std::string countryCode = "US";
};
