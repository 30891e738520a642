#pragma once
// How the simulated audio-ad service behaves: the "audioAds" section of a
// vendor profile (assets/vendors/*.json). Every key is optional:
//   "audioAds": {
//     "initDelaySeconds": 1.0,          start-up to the initialisation-finished event
//     "initFailure": {"code": 3, "message": "..."},   start-up fails instead
//     "loadLatencySeconds": [1, 3],     a unit's ad becomes available after this
//     "fillRate": 0.8,                  share of loads that bring an ad, 0 to 1
//     "retrySeconds": 10,               wait after a load without an ad
//     "displayLatencySeconds": 0.3,     show to impression
//     "spotSeconds": 6,                 length of the spoken spot
//     "revenue": 2.5,                   revenue of one impression, per mille (USD x 1000)
//     "placementId": "fishfling-logo",  the placement the impressions report
//     "seed": 11
//   }
// A latency is either a number or a [min, max] pair drawn uniformly.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

/// A start-up failure the service reports instead of finishing.
struct AudioAdsInitFailure {
  int code = 0;
  std::string message;
};

struct AudioAdsProfile {
  double initDelaySeconds = 1.0;
  std::optional<AudioAdsInitFailure> initFailure;
  double loadLatencyMin = 1.0;
  double loadLatencyMax = 3.0;
  double fillRate = 0.8;
  double retrySeconds = 10.0;
  double displayLatencySeconds = 0.3;
  double spotSeconds = 6.0;
  double revenue = 2.5;
  std::string placementId = "fishfling-logo";
  std::uint64_t seed = 11;

  /// Reads the "audioAds" section; absent keys keep their defaults. Throws
  /// std::invalid_argument naming the key when a value is wrong.
  static AudioAdsProfile FromJson(const nlohmann::json& section);
  /// Reads the "audioAds" section of a vendor profile file (defaults when it
  /// has none). Throws std::runtime_error naming the file and what is wrong.
  static AudioAdsProfile FromVendorFile(const std::string& path);
};
