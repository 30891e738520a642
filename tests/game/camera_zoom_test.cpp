// The slow-motion zoom of the game scene's following camera: sizes, time
// scale and physics step, and how zoom-ins and zoom-outs running together
// meet.
#include <gtest/gtest.h>

#include "engine/camera/virtual_camera.h"
#include "engine/core/time.h"
#include "tests/game/game_world.h"

using game_test::GameWorld;

namespace {

float Size(const GameWorld& w) {
  return w.gm().Cam->orthographicSize;
}

TEST(CameraZoom, ZoomInHalvesTimeAndShrinksToFifteenInAboutOneSecond) {
  GameWorld w;
  w.Load();
  ASSERT_EQ(Size(w), 20);
  w.gm().ActiveCameraZoomIn();
  EXPECT_EQ(Time::TimeScale(), 0.5f);
  EXPECT_EQ(Time::FixedDeltaTime(), 0.01f);
  // The first step runs within the call, with the frame's time step.
  EXPECT_LT(Size(w), 20);
  const float first = Size(w);
  w.Frames(1);
  EXPECT_NEAR(first - Size(w), 0.1f, 0.1f + 1e-4);  // one physics step or none in a frame
  w.Run(0.9);
  EXPECT_GT(Size(w), 15);
  w.Run(0.2);
  EXPECT_LE(Size(w), 15);
  EXPECT_GE(Size(w), 14.9f - 1e-3f);
  const float settled = Size(w);
  w.Run(0.5);
  EXPECT_EQ(Size(w), settled);
  EXPECT_EQ(Time::TimeScale(), 0.5f);
}

TEST(CameraZoom, ZoomOutRestoresTimeAndGrowsToTwentyInAboutHalfASecond) {
  GameWorld w;
  w.Load();
  w.gm().Cam->orthographicSize = 15;
  Time::SetTimeScale(0.5f);
  Time::SetFixedDeltaTime(0.01f);
  w.gm().ActiveCameraZoomOut();
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  EXPECT_EQ(Time::FixedDeltaTime(), 0.02f);
  EXPECT_GT(Size(w), 15);
  w.Run(0.4);
  EXPECT_LT(Size(w), 20);
  w.Run(0.2);
  EXPECT_GE(Size(w), 20);
  EXPECT_LE(Size(w), 20.2f + 1e-3f);
}

TEST(CameraZoom, AZoomInDuringAZoomOutFreezesTheSizeUntilTheNextZoomOut) {
  GameWorld w;
  w.Load();
  GameManager& gm = w.gm();
  gm.Cam->orthographicSize = 15;
  gm.PlayerDeath();  // zooms out
  w.Run(0.2);
  gm.ActiveCameraZoomIn();
  const float frozen = Size(w);
  EXPECT_GT(frozen, 15.5f);
  EXPECT_LT(frozen, 19.5f);
  w.Run(2.0);
  EXPECT_NEAR(Size(w), frozen, 1e-3);
  EXPECT_EQ(Time::TimeScale(), 0.5f);
  // The next zoom-out ends the zoom-in; two zoom-outs climb together.
  gm.ActiveCameraZoomOut();
  w.Run(1.0);
  EXPECT_GE(Size(w), 20);
  EXPECT_LE(Size(w), 20.4f + 1e-3f);
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  EXPECT_EQ(gm.RunningRoutineCount(), 0);
}

TEST(CameraZoom, TwoZoomInsShrinkTwiceAsFast) {
  GameWorld w;
  w.Load();
  w.gm().ActiveCameraZoomIn();
  w.gm().ActiveCameraZoomIn();
  w.Run(0.55);
  EXPECT_LE(Size(w), 15);
  EXPECT_GE(Size(w), 14.8f - 1e-3f);
}

}  // namespace
