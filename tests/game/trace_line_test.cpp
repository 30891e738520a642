// The trace line of the fish's flight: sampled ten times per second of real
// time from the release, until a contact stops it.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/render/line_renderer.h"
#include "game/player_bone.h"
#include "testing/contact_with.h"
#include "tests/game/game_world.h"

using game_test::GameWorld;

namespace {

// The fish up in the air, falling freely for a while (no contact to end the trace).
void Airborne(GameWorld& w) {
  w.Load();
  w.fish().transform().SetPosition(w.fish().transform().position() + Vec3{0, 25, 0});
  w.Frames(1);
}

int Points(const GameWorld& w) {
  return w.gm().PlayerTraceLine->positionCount();
}

TEST(TraceLine, SamplesInRealTimeAndABoneContactEndsItAfterNoFurtherPoint) {
  for (float scale : {1.0f, 0.5f}) {
    SCOPED_TRACE(scale);
    GameWorld w;
    Airborne(w);
    Time::SetTimeScale(scale);
    w.player().ActiveTraceLine();
    EXPECT_EQ(Points(w), 1);  // taken at the release
    w.Run(1.01);
    EXPECT_EQ(Points(w), 11);
    w.fish().Child(1).GetComponent<PlayerBone>()->OnCollisionEnter(ContactWith(w.stage(0)));
    EXPECT_FALSE(w.player().isTrace);
    w.Run(1.0);
    EXPECT_EQ(Points(w), 11);
    EXPECT_EQ(w.player().RunningRoutineCount(), 0);
  }
}

TEST(TraceLine, AMainBodyContactStopsItAtOnceAndTheNextFlingClearsIt) {
  GameWorld w;
  Airborne(w);
  w.player().ActiveTraceLine();
  w.Run(0.35);
  ASSERT_EQ(Points(w), 4);
  w.player().OnCollisionEnter(ContactWith(w.stage(0)));
  w.Run(0.5);
  EXPECT_EQ(Points(w), 4);
  EXPECT_TRUE(w.player().isTrace);  // only a bone clears it
  w.player().ActiveTraceLine();
  EXPECT_EQ(Points(w), 1);
}

TEST(TraceLine, ASecondFlingWhileSamplingRunsTwoSamplers) {
  GameWorld w;
  Airborne(w);
  w.player().ActiveTraceLine();
  w.Run(0.05);
  w.player().ActiveTraceLine();
  EXPECT_EQ(Points(w), 1);
  w.Run(1.0);
  EXPECT_EQ(Points(w), 21);
}

TEST(TraceLine, TheOldTraceStaysAfterADeath) {
  GameWorld w;
  Airborne(w);
  w.player().ActiveTraceLine();
  w.Run(0.25);
  w.gm().PlayerDeath();
  w.Run(1.0);
  EXPECT_EQ(Points(w), 3);
}

}  // namespace
