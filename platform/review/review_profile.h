#pragma once
// How the simulated in-app review service behaves: the "review" section of a
// vendor profile (assets/vendors/*.json). Every key is optional:
//   "review": {
//     "requestLatencySeconds": 0.3,  from asking for a flow to its answer
//     "launchLatencySeconds": 1.0,   how long the launched flow stays up
//                                    (headless; in the window it stays until closed)
//     "requestError": "NoError",     the code the request step ends with
//     "launchError": "NoError",      the code the launch step ends with
//     "requestThrows": false         asking for a flow throws (a broken install)
//   }

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/review/review_error_code.h"

struct ReviewProfile {
  double requestLatencySeconds = 0.3;
  double launchLatencySeconds = 1.0;
  ReviewErrorCode requestError = ReviewErrorCode::NoError;
  ReviewErrorCode launchError = ReviewErrorCode::NoError;
  bool requestThrows = false;

  /// Reads the "review" section; absent keys keep their defaults. Throws
  /// std::invalid_argument naming the key when a value is wrong.
  static ReviewProfile FromJson(const nlohmann::json& section);
  /// Reads the "review" section of a vendor profile file (defaults when it
  /// has none). Throws std::runtime_error naming the file and what is wrong.
  static ReviewProfile FromVendorFile(const std::string& path);
};
