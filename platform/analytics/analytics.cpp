/*
 * Hands events to the analytics service.
 */
#include "platform/analytics/analytics.h"

#include "platform/analytics/analytics_service.h"

namespace Analytics {

void LogEvent(std::string_view name) {
  // nullopt records that no parameter list was given, which differs from an empty list.
  AnalyticsService::Record(name, std::nullopt);
}

void LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters) {
  AnalyticsService::Record(name, std::move(parameters));
}

}  // namespace Analytics
