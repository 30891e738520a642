#pragma once
// How the simulated social service behaves: the "social" section of a vendor
// profile (assets/vendors/*.json). Every key is optional:
//   "social": {
//     "initDelaySeconds": 0.5,   real time from initialise to its completion
//     "initFails": false,        the completion reports "not initialised"
//     "initThrows": false        initialise itself throws (a broken install)
//   }

#include <string>

#include <nlohmann/json_fwd.hpp>

struct SocialProfile {
  double initDelaySeconds = 0.5;
  bool initFails = false;
  bool initThrows = false;

  /// Reads the "social" section; absent keys keep their defaults. Throws
  /// std::invalid_argument naming the key when a value is wrong.
  static SocialProfile FromJson(const nlohmann::json& section);
  /// Reads the "social" section of a vendor profile file (defaults when it
  /// has none). Throws std::runtime_error naming the file and what is wrong.
  static SocialProfile FromVendorFile(const std::string& path);
};
