/*
 * Passes the dependency check to the service and holds the default app.
 */
#include "platform/analytics/analytics_app.h"

#include "platform/analytics/analytics_service.h"
#include "platform/services/process_singleton.h"

DependencyCheck AnalyticsApp::CheckAndFixDependenciesAsync() {
  return AnalyticsService::StartDependencyCheck();
}

AnalyticsApp* AnalyticsApp::DefaultInstance() {
  // The constructor is private, so the object is created in a lambda within this member.
  return &ProcessSingleton<AnalyticsApp>::Get([] { return new AnalyticsApp("[DEFAULT]"); });
}
