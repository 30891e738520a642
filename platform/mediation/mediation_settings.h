#pragma once
// What the app tells the mediation service before it initialises it.

#include <optional>
#include <string>

/// The consent flags (empty: never set).
struct MediationConsent {
  std::optional<bool> hasUserConsent;
  std::optional<bool> doNotSell;
  std::optional<bool> isAgeRestrictedUser;
};

/// The app's set-up, kept by the service and copied in and out as a whole.
struct MediationSettings {
  MediationConsent consent;
  /// The SDK key; kept in memory only, never logged.
  std::string sdkKey;
};
