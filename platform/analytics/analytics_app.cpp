#include "platform/analytics/analytics_app.h"

#include "platform/analytics/analytics_service.h"

DependencyCheck AnalyticsApp::CheckAndFixDependenciesAsync() {
  return AnalyticsService::StartDependencyCheck();
}

AnalyticsApp* AnalyticsApp::DefaultInstance() {
  static AnalyticsApp* app = new AnalyticsApp("[DEFAULT]");  // lives for the process
  return app;
}
