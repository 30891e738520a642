#pragma once
// An engine on a test clock (frames of 0.05 s) with the services' clock
// moved on before each frame, a private resources folder holding a settings asset at the
// Info level, the review service stepped with no latency, the link opener
// only logging, and the log captured.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "tests/sdk/core/resource_fixture.h"

class ExtrasFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.05;

  void SetUp() override;
  void TearDown() override;

  /// Runs frames for seconds of real time.
  void Run(double seconds);
  /// The SDK's lines (those starting with "[SOLVANY]") so far, tag and level
  /// included, in order.
  std::vector<std::string> SdkLines() const;
  /// Number of SDK lines whose message (after the tags) equals text.
  int CountMessage(const std::string& text) const;

  CaptureLogSink log;
  std::unique_ptr<ResourceFolder> resources;
  std::unique_ptr<Engine> engine;
};
