#pragma once
// What the mediation service tells about one ad: passed to the loaded,
// displayed, hidden, clicked and revenue-paid callbacks.

#include <string>

struct MediationAdInfo {
  /// The ad unit ID the ad was loaded for.
  std::string adUnitIdentifier;
  /// "INTER", "REWARDED" or "BANNER".
  std::string adFormat;
  /// The ad network that filled the request.
  std::string networkName;
  /// The network's own placement name.
  std::string networkPlacement;
  /// The placement passed to show; empty when none was given.
  std::string placement;
  std::string creativeIdentifier;
  /// Revenue of one impression, in US dollars.
  double revenue = 0;
  /// "exact" for the simulated networks.
  std::string revenuePrecision = "exact";
};
