#pragma once
// How the simulated billboard-ad service behaves: the "billboard" section of
// a vendor profile (assets/vendors/*.json). Every key is optional:
//   "billboard": {
//     "startLatencySeconds": 1.5,   start-up to the first campaigns
//     "fillRate": 1.0,              share of start-ups that bring campaigns
//     "campaigns": ["Kelp Cola", "Harbour Bank"],   what the pictures show
//     "rotationSeconds": 20,        a surface shows the next campaign after this
//     "viewableSeconds": 1.0,       on screen this long counts an impression
//     "minVisibleShare": 0.5,       share of the surface that must be on screen
//     "seed": 5
//   }

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct BillboardProfile {
  double startLatencySeconds = 1.5;
  double fillRate = 1.0;
  std::vector<std::string> campaigns{"Kelp Cola", "Harbour Bank", "Gull Air", "Reef Runners"};
  double rotationSeconds = 20;
  double viewableSeconds = 1.0;
  double minVisibleShare = 0.5;
  std::uint64_t seed = 5;

  /// Reads the "billboard" section; absent keys keep their defaults. Throws
  /// std::invalid_argument naming the key when a value is wrong.
  static BillboardProfile FromJson(const nlohmann::json& section);
  /// Reads the "billboard" section of a vendor profile file (defaults when it
  /// has none). Throws std::runtime_error naming the file and what is wrong.
  static BillboardProfile FromVendorFile(const std::string& path);
};
