#pragma once
// Logging events to the analytics service. Any thread may log; each event is
// stored with its time, the logging thread and its parameters in order.

#include <string_view>
#include <vector>

#include "platform/analytics/analytics_parameter.h"

namespace Analytics {

/// The service's predefined app-open event.
inline constexpr std::string_view EventAppOpen = "app_open";

/// An event without parameters.
void LogEvent(std::string_view name);
/// An event with these parameters in this order (an empty list is kept as empty).
void LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters);

}  // namespace Analytics
