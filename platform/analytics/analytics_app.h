#pragma once
// The analytics service's app object and its dependency check, as the
// service's client library offers them.

#include <string>

#include "platform/analytics/dependency_check.h"

class AnalyticsApp {
 public:
  /// Starts the asynchronous check that the service can be used on this
  /// device (and fixes what it can). Completes on a worker thread.
  static DependencyCheck CheckAndFixDependenciesAsync();
  /// The process's default app object; the same object on every call.
  static AnalyticsApp* DefaultInstance();

  const std::string& Name() const { return name_; }

 private:
  explicit AnalyticsApp(std::string name) : name_(std::move(name)) {}
  std::string name_;
};
