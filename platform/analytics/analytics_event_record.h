#pragma once
// An analytics event as the service stored it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/analytics/analytics_parameter.h"

struct AnalyticsEventRecord {
  std::int64_t id = 0;  ///< order of arrival, from 1
  double time = 0;      ///< seconds since the Unix epoch (UTC)
  std::string thread;   ///< label of the thread that logged it ("main", "analytics", ...)
  std::string name;
  /// Nothing when the event was logged without parameters; otherwise the
  /// parameters in the order given (possibly none).
  std::optional<std::vector<AnalyticsParameter>> parameters;
};
