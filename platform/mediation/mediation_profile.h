#pragma once
// How the simulated mediation service behaves: the "mediation" section of a
// vendor profile (assets/vendors/*.json). Every key is optional:
//   "mediation": {
//     "initDelaySeconds": 1.5,         time from initialise to the ready event
//     "seed": 7,                       seeds fills and network choices
//     "countryCode": "US",
//     "networks": ["Brightwave", ...], the networks that fill ads
//     "displayLatencySeconds": 0.2,    show to displayed
//     "fullscreenSeconds": 5,          countdown of a shown fullscreen ad
//     "autoClose": true,               the ad closes itself when it ends
//     "bannerRefreshSeconds": 30,      a shown banner reloads and pays again
//     "interstitial": {"loadLatencySeconds": [0.5, 2], "fillRate": 0.9, "revenue": 0.012},
//     "rewarded":     {...}, "banner": {...}
//   }
// A latency is either a number or a [min, max] pair drawn uniformly.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct MediationFormatProfile {
  double loadLatencyMin = 0.5;
  double loadLatencyMax = 1.5;
  /// Share of loads that are filled, 0 to 1.
  double fillRate = 0.9;
  /// Revenue of one impression, in US dollars.
  double revenue = 0.01;
};

struct MediationProfile {
  double initDelaySeconds = 1.0;
  std::uint64_t seed = 1;
  std::string countryCode = "US";
  std::vector<std::string> networks{"Brightwave", "Kelpie Ads", "Harbor Exchange"};
  double displayLatencySeconds = 0.2;
  double fullscreenSeconds = 5.0;
  bool autoClose = true;
  double bannerRefreshSeconds = 30.0;
  MediationFormatProfile interstitial{0.5, 2.0, 0.9, 0.012};
  MediationFormatProfile rewarded{0.5, 2.0, 0.85, 0.025};
  MediationFormatProfile banner{0.3, 1.0, 0.95, 0.0008};

  /// Reads the "mediation" section; absent keys keep their defaults. Throws
  /// std::invalid_argument naming the key when a value is wrong.
  static MediationProfile FromJson(const nlohmann::json& section);
  /// Reads the "mediation" section of a vendor profile file (defaults when it
  /// has none). Throws std::runtime_error naming the file and what is wrong.
  static MediationProfile FromVendorFile(const std::string& path);
};
