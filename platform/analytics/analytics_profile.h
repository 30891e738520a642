#pragma once
// How the simulated analytics service behaves: the "analytics" section of a
// vendor profile (assets/vendors/*.json), for example
//   "analytics": { "dependencyStatus": "Available", "checkDelaySeconds": 0.4 }
// or, for a check that ends in error without a status,
//   "analytics": { "checkError": "play services not reachable", "checkDelaySeconds": 1 }

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/analytics/dependency_status.h"

struct AnalyticsProfile {
  /// The status the dependency check completes with.
  DependencyStatus dependencyStatus = DependencyStatus::Available;
  /// When set, the check ends in this error instead of giving a status.
  std::optional<std::string> checkError;
  /// Real time from the start of a check until a worker thread completes it.
  double checkDelaySeconds = 0.3;

  /// Reads the "analytics" section; absent keys keep their defaults. Throws
  /// std::invalid_argument naming the key when a value is wrong.
  static AnalyticsProfile FromJson(const nlohmann::json& section);
};
