#pragma once
// How the simulated header-bidding service behaves: the "prebid" section of a
// vendor profile (assets/vendors/*.json). Every key is optional:
//   "prebid": { "latencySeconds": [0.2, 0.8], "bidRate": 0.8, "seed": 3,
//               "pricePoints": ["p1", "p2"] }
// A latency is either a number or a [min, max] pair drawn uniformly.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct PrebidProfile {
  double latencyMin = 0.2;
  double latencyMax = 0.8;
  /// Share of requests answered with a bid, 0 to 1.
  double bidRate = 0.8;
  std::uint64_t seed = 3;
  /// Price points a bid is drawn from.
  std::vector<std::string> pricePoints{"t1p1", "t1p2", "t2p1"};

  /// Reads the "prebid" section; absent keys keep their defaults. Throws
  /// std::invalid_argument naming the key when a value is wrong.
  static PrebidProfile FromJson(const nlohmann::json& section);
  /// Reads the "prebid" section of a vendor profile file (defaults when it has
  /// none). Throws std::runtime_error naming the file and what is wrong.
  static PrebidProfile FromVendorFile(const std::string& path);
};
