#pragma once
// The simulated analytics service behind AnalyticsApp and Analytics: its
// configuration (data directory, profile), its thread and its event store.
//
// The service works on a ServiceThread named "analytics": a dependency check
// completes there after the profile's delay of service-clock time, and its
// continuations run there. In Stepped mode (tests, headless runs) that
// happens only while ServiceClock::Advance passes the due time; in
// FreeRunning mode by itself as the clock passes.
//
// Threads: every function may be called from any thread, except that
// Configure and Shutdown must not be called from the service's own thread.

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/analytics/analytics_parameter.h"
#include "platform/analytics/analytics_profile.h"
#include "platform/analytics/dependency_check.h"
#include "platform/services/service_thread.h"

struct AnalyticsServiceConfig {
  /// Where the event store lives; empty keeps events nowhere (with one log line).
  std::filesystem::path dataDirectory;
  AnalyticsProfile profile;
  ServiceThreadMode mode = ServiceThreadMode::Stepped;
};

namespace AnalyticsService {

/// Replaces the configuration (after finishing the previous one as Shutdown
/// does). The event store in the data directory opens with the first event
/// (or OpenStore, or StorePath). Without a call, the service runs with the
/// defaults and stores nothing.
void Configure(AnalyticsServiceConfig config);
/// Opens the event store now, unless it is open already or there is none.
void OpenStore();
/// Stops the service's thread (checks not completed yet never complete) and
/// closes the store. Configure may follow.
void Shutdown();

/// Starts a dependency check that completes as the profile says.
DependencyCheck StartDependencyCheck();
/// Runs work on the service's thread as soon as it can.
void RunOnWorker(std::function<void()> work);

/// Stores one event with the current time and the calling thread's label.
/// Nothing for parameters means the event has none.
void Record(std::string_view name, std::optional<std::vector<AnalyticsParameter>> parameters);

/// The event store's file (opened now, when it was not yet), or empty when
/// events are kept nowhere.
std::filesystem::path StorePath();

}  // namespace AnalyticsService
