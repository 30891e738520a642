/*
 * Forwards each call to the current engine's TimeState, so setters take effect on the same clock
 * that the getters read.
 */
#include "engine/core/time.h"

#include "engine/core/engine.h"

namespace {
TimeState& Now() {
  return Engine::Get().time();
}
}  // namespace

namespace Time {
float DeltaTime() {
  const TimeState& t = Now();
  // Movement code can thus use one call in both phases: with the defaults it gets 0.02 in a
  // physics step.
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float UnscaledDeltaTime() {
  return Now().unscaledDeltaTime;
}
float TimeScale() {
  return Now().timeScale;
}
void SetTimeScale(float scale) {
  // A negative scale becomes 0, so scaled time cannot be made to run backwards.
  Now().timeScale = scale < 0 ? 0 : scale;
}
float FixedDeltaTime() {
  return Now().fixedDeltaTime;
}
void SetFixedDeltaTime(float seconds) {
  Now().fixedDeltaTime = seconds;
}
float MaximumDeltaTime() {
  return Now().maximumDeltaTime;
}
void SetMaximumDeltaTime(float seconds) {
  Now().maximumDeltaTime = seconds;
}
double GameTime() {
  return Now().gameTime;
}
double RealtimeSinceStartup() {
  return Now().realtime;
}
double TimeSinceLevelLoad() {
  return Now().gameTime - Now().sceneLoadTime;
}
std::int64_t FrameCount() {
  return Now().frameCount;
}
std::int64_t PhysicsStepCount() {
  return Now().physicsStepCount;
}
}  // namespace Time

namespace routine_detail {
// The wait types read through this pointer without a null check, so it must be set before a
// routine begins to wait.
const TimeState* clock = nullptr;
}  // namespace routine_detail
