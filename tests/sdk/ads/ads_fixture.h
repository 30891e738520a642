#pragma once
// An engine driven by a test clock, the vendor services in stepped mode with
// the fixed latencies and sure fills of testing/fixed_ad_profiles.h
// (mediation loads take 1 s, pre-bids 0.5 s, a shown ad runs 0.2 s + 5 s;
// audio spots of 3 s at placement "p1"; billboard campaigns 1 s after the
// start), and a settings asset at the Info level with ad unit IDs
// "is-unit", "rv-unit", "bn-unit".

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "platform/mediation/mediation_service.h"
#include "tests/sdk/core/resource_fixture.h"

class AdsFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.05;

  void SetUp() override;

  /// Writes the settings asset; fields are merged over the three ad unit IDs.
  void WriteSettings(const nlohmann::json& adSettings = nlohmann::json::object());
  /// Runs frames of kFrame for seconds of real time.
  void Run(double seconds);
  /// Runs until the engine's real time reaches t.
  void RunUntil(double t);
  double Now() const;

  /// The SDK's lines (those starting with "[SOLVANY]") written so far, without
  /// the tags; the lines are taken, so the next call returns only newer ones.
  std::vector<std::string> TakeLines();
  /// All log lines so far (not taken).
  const CaptureLogSink& Log() const { return log_; }

  MediationService& mediation = MediationService::Get();
  std::unique_ptr<Engine> engine;

 private:
  CaptureLogSink log_;
  std::unique_ptr<ResourceFolder> resources_;
  std::size_t taken_ = 0;
};
