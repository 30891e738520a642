#pragma once
// A process with the tracker started: an engine whose first scene has loaded,
// the analytics service (stepped, storing into a fresh data directory) and
// the attribution service (in memory). Tests say when the SDK bootstrap
// finishes and when the dependency check completes.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "platform/analytics/analytics_event_record.h"
#include "platform/analytics/analytics_profile.h"

class EventTrackerFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Call before Start to change how the dependency check ends.
  AnalyticsProfile profile;
  /// Configures the services and loads the first scene (the tracker starts).
  void Start();
  /// The SDK bootstrap runs its end, which releases the tracker's start.
  void FinishBootstrap();
  /// The dependency check completes on the analytics thread.
  void CompleteCheck();
  void BecomeReady() {
    FinishBootstrap();
    CompleteCheck();
  }

  /// Every analytics event stored so far.
  std::vector<AnalyticsEventRecord> Events() const;
  /// Names of the attribution custom events so far.
  std::vector<std::string> Milestones() const;

  std::filesystem::path dir;
  std::unique_ptr<Engine> engine;
};
