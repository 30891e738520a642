#pragma once
// Time as game code reads it. Time::... reads the current engine's clock.

#include <cstdint>

struct TimeState {
  double gameTime = 0;       // scaled time since start
  double realtime = 0;       // real time since start
  double sceneLoadTime = 0;  // gameTime when the last scene was attached
  double fixedTime = 0;      // game time of the last physics step
  double fixedAccumulator = 0;
  float deltaTime = 0;  // scaled time of this frame
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  bool inFixedStep = false;
  std::int64_t frameCount = 0;
  std::int64_t physicsStepCount = 0;
};

namespace Time {
/// Scaled time of this frame, or the physics step inside the physics phase.
float DeltaTime();
float UnscaledDeltaTime();
float TimeScale();
/// 0 stops physics and scaled waits; real-time waits go on.
void SetTimeScale(float scale);
/// Game time per physics step.
float FixedDeltaTime();
void SetFixedDeltaTime(float seconds);
/// Longest game time one frame may advance (before the time scale).
float MaximumDeltaTime();
void SetMaximumDeltaTime(float seconds);
double GameTime();
double RealtimeSinceStartup();
double TimeSinceLevelLoad();
std::int64_t FrameCount();
std::int64_t PhysicsStepCount();
}  // namespace Time
