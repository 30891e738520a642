/*
 * Drives the fish controller with pointer gestures in a GameWorld and checks the force, aim,
 * launch velocity, readiness, sound, preview line and reported tries that follow. A gesture is a
 * press, an optional move and a release or cancel, with a frame run after each so that the
 * controller sees them one at a time. The fling tests first load the world and let it run for a
 * second. The power buttons are tested without loading.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "engine/audio/audio_source.h"
#include "engine/input/pointer_input.h"
#include "engine/physics/physics.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/ui_text.h"
#include "game/sound_manager.h"
#include "platform/analytics/analytics_event_store.h"
#include "platform/analytics/analytics_service.h"
#include "platform/services/service_clock.h"
#include "sdk/bootstrap/solvany.h"
#include "sdk/events/event_tracker.h"
#include "sdk/events/stage_value.h"
#include "tests/game/game_world.h"

using game_test::GameWorld;
namespace fs = std::filesystem;

namespace {

// Where the gestures start. Drag length is measured from here, and the launch points from the
// release position back towards this point.
const Vec2 kPress{360, 640};

// Looks at which clip the jump source holds, not at whether it is still sounding.
bool PlayedReaction(const GameWorld& w) {
  const SoundManager& s = *w.gm().soundManager;
  const auto& list = s.ReactionJumpSoundClipList;
  return std::find(list.begin(), list.end(), s.jumpAudio->clip) != list.end();
}

// Always moves before releasing, even when the target is the press point. That makes the
// controller recompute the aim, unlike a bare press and release.
void Fling(GameWorld& w, Vec2 to) {
  PointerInput::Press(kPress);
  w.Frames(1);
  PointerInput::Move(to);
  w.Frames(1);
  PointerInput::Release(to);
  w.Frames(1);
}

// A drag ending at a screen position, with the jump power set beforehand and the state expected
// after release.
struct DragCase {
  const char* name;
  Vec2 to;
  float power;
  float force;
  bool reaction;
  bool readyAfter;
};

TEST(FishControllerFling, ForceSoundAndReadinessFollowTheDragLength) {
  // The expected force is power * length / 50, with the length capped at 250 px. So 100 px at 3.5
  // gives 7, 125 px at 7 gives 17.5, and 540 px at 7 gives 7 * 5 = 35. The reaction sound goes
  // with a force of 17.5, not with a full drag: 249.99 px just misses it and 35 does not play it.
  const DragCase cases[] = {
      {"exactly 250 px", {360, 390}, 3.5f, 17.5f, true, false},
      {"longer than 250 px", {100, 100}, 3.5f, 17.5f, true, false},
      {"249.99 px", {360, 390.01f}, 3.5f, 17.49930f, false, false},
      {"exactly 100 px", {460, 640}, 3.5f, 7.0f, false, true},
      {"back to the press point", {360, 640}, 3.5f, 0.0f, false, true},
      {"125 px at power 7", {360, 515}, 7.0f, 17.5f, true, false},
      {"full length at power 7", {360, 100}, 7.0f, 35.0f, false, false},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorld w;
    w.Load();
    w.Run(1.0);
    FishController& fc = w.controller();
    fc.jumpPower = c.power;
    const int jumps = w.gm().JumpCount;
    const Vec3 before = w.fishBody().velocity();
    Fling(w, c.to);
    EXPECT_NEAR(fc.force, c.force, 1e-4);
    // The tolerance above would hide a rounding error, yet the reaction cases rely on the force
    // being exactly 17.5.
    if (c.force == 17.5f) {
      EXPECT_EQ(fc.force, 17.5f);
    }
    EXPECT_EQ(PlayedReaction(w), c.reaction);
    EXPECT_EQ(fc.jumpReady, c.readyAfter);
    EXPECT_FALSE(fc.isTouch);
    // Every release counts as a jump, even the one with zero force.
    EXPECT_EQ(w.gm().JumpCount, jumps + 1);
    EXPECT_EQ(PlayerPrefs::GetInt("JUMPCOUNT"), jumps + 1);
    EXPECT_TRUE(w.player().isTrace);
    const Vec2 d = kPress - c.to;
    // A drag back to the press point has no direction; the zero vector avoids dividing by zero,
    // and the expected velocity is then unchanged.
    const Vec3 dir = d.Length() > 0.00001f ? Vec3{d.x, d.y, 0} / d.Length() : Vec3{};
    // The launch adds to the velocity the fish already has instead of replacing it.
    const Vec3 expected = before + dir * c.force;
    // One physics step of gravity may have passed since the launch.
    EXPECT_NEAR(w.fishBody().velocity().x, expected.x, 0.05f);
    EXPECT_NEAR(w.fishBody().velocity().y, expected.y, 0.25f);
    for (int i = 1; i < 5; ++i)
      EXPECT_NEAR(fc.boneRigList[i]->velocity().x, expected.x, 0.6f) << "bone " << i;
  }
}

TEST(FishControllerFling, ThePreviewShowsTheFreeFlightArc) {
  GameWorld w;
  w.Load();
  w.Run(1.0);
  FishController& fc = w.controller();
  PointerInput::Press(kPress);
  w.Frames(1);
  ASSERT_TRUE(fc.inputLine->gameObject().activeSelf());
  EXPECT_EQ(fc.inputLine->positionCount(), 30);
  // Pulling 100 px left and down aims up and to the right, with a length of about 141 px, below
  // the cap.
  PointerInput::Move(Vec2{260, 540});
  w.Frames(1);
  const Vec3 p = w.fishBody().transform().position();
  EXPECT_EQ(fc.inputLine->GetPosition(0), p);
  // The preview points are 0.1 s apart, so the last of 30, index 29, lies at 2.9 s.
  const float t = 2.9f;
  const Vec3 v = fc.targetDir * fc.force;
  // Free flight under constant gravity: p + v*t + g*t*t/2.
  const Vec3 expected = p + v * t + Physics::Gravity() * 0.5f * (t * t);
  EXPECT_NEAR(fc.inputLine->GetPosition(29).x, expected.x, 1e-3);
  EXPECT_NEAR(fc.inputLine->GetPosition(29).y, expected.y, 1e-3);
  PointerInput::Release(Vec2{260, 540});
  w.Frames(1);
  EXPECT_EQ(fc.inputLine->positionCount(), 0);
  EXPECT_FALSE(fc.inputLine->gameObject().activeSelf());
  EXPECT_TRUE(fc.jumpParticle->activeSelf());
  EXPECT_EQ(fc.jumpParticle->transform().eulerAngles(), (Vec3{90, 0, 0}));
  // The launch spin is checked as a range, since no single value is expected.
  const float spin = w.fishBody().angularVelocity();
  EXPECT_GE(spin, -51);
  EXPECT_LE(spin, 50);
}

TEST(FishControllerFling, ReleaseWithoutADragReusesThePreviousAim) {
  GameWorld w;
  w.Load();
  w.Run(1.0);
  FishController& fc = w.controller();
  EXPECT_EQ(fc.force, 0);
  Fling(w, Vec2{300, 580});  // 84.85 px: the fish stays ready
  ASSERT_TRUE(fc.jumpReady);
  const float force = fc.force;
  const Vec3 dir = fc.targetDir;
  // There is no move between press and release, so the aim is not recomputed: force and direction
  // keep the values of the first fling, and the release still counts as a second jump.
  PointerInput::Press(kPress);
  w.Frames(1);
  PointerInput::Release(kPress);
  w.Frames(1);
  EXPECT_EQ(fc.force, force);
  EXPECT_EQ(fc.targetDir, dir);
  EXPECT_EQ(w.gm().JumpCount, 2);
}

TEST(FishControllerFling, ACancelledDragLaunchesNothingAndLeavesThePreviousAim) {
  GameWorld w;
  w.Load();
  w.Run(1.0);
  FishController& fc = w.controller();
  Fling(w, Vec2{300, 580});  // a short fling: the fish stays ready
  ASSERT_TRUE(fc.jumpReady);
  const float force = fc.force;
  const Vec3 dir = fc.targetDir;
  PointerInput::Press(kPress);
  w.Frames(1);
  // On release this drag would give 17.5, so a force left over from it would show up in the checks
  // below.
  PointerInput::Move(Vec2{100, 100});
  w.Frames(1);
  ASSERT_TRUE(fc.inputLine->gameObject().activeSelf());
  const Vec3 velocity = w.fishBody().velocity();
  PointerInput::Cancel();
  w.Frames(1);
  // The release that follows a cancel belongs to a finished gesture and must not launch.
  PointerInput::Release(Vec2{100, 100});
  w.Frames(1);
  EXPECT_EQ(w.gm().JumpCount, 1);
  EXPECT_FALSE(fc.isTouch);
  EXPECT_TRUE(fc.jumpReady);
  EXPECT_EQ(fc.inputLine->positionCount(), 0);
  EXPECT_FALSE(fc.inputLine->gameObject().activeSelf());
  EXPECT_EQ(fc.force, force);
  EXPECT_EQ(fc.targetDir, dir);
  EXPECT_NEAR(w.fishBody().velocity().x, velocity.x, 0.05f) << "no launch";
  // The next drag flings as usual.
  Fling(w, Vec2{100, 100});
  EXPECT_EQ(w.gm().JumpCount, 2);
  EXPECT_EQ(fc.force, 17.5f);
}

TEST(FishControllerFling, APressWhileNotReadyIgnoresTheWholeGesture) {
  GameWorld w;
  w.Load();
  w.Run(1.0);
  FishController& fc = w.controller();
  fc.jumpReady = false;
  PointerInput::Press(kPress);
  w.Frames(1);
  EXPECT_FALSE(fc.inputLine->gameObject().activeSelf());
  // Becoming ready in mid-gesture does not revive it: readiness is decided at the press, so the
  // move and release are ignored.
  fc.jumpReady = true;
  PointerInput::Move(Vec2{100, 100});
  w.Frames(1);
  PointerInput::Release(Vec2{100, 100});
  w.Frames(1);
  EXPECT_EQ(w.gm().JumpCount, 0);
  EXPECT_EQ(fc.force, 0);
  EXPECT_TRUE(fc.jumpReady);
}

TEST(FishControllerPower, StepsOfHalfBetweenZeroAndTen) {
  GameWorld w;
  FishController& fc = w.controller();
  EXPECT_EQ(fc.jumpPowerText->text, "3.5");
  // From 3.5, 13 steps of 0.5 reach 10; the remaining presses check that the value stays at the
  // limit.
  for (int i = 0; i < 30; ++i) fc.PowerUp();
  EXPECT_EQ(fc.jumpPower, 10);
  EXPECT_EQ(fc.jumpPowerText->text, "10");
  for (int i = 0; i < 30; ++i) fc.PowerDown();
  EXPECT_EQ(fc.jumpPower, 0);
  EXPECT_EQ(fc.jumpPowerText->text, "0");
  EXPECT_EQ(FishController::ForceFor(300, 0), 0);
}

}  // namespace

namespace {

// A release reports a try at the stage event number outside hell mode only,
// also after a short drag; the analytics service stores what it is sent.
TEST(FishControllerFling, EveryReleaseOutsideHellModeReportsATry) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path dir =
      fs::temp_directory_path() / ("fishfling-fish-try-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  AnalyticsProfile profile;
  // In stepped mode the test moves the service along itself, through ServiceClock below.
  AnalyticsService::Configure({dir, profile, ServiceThreadMode::Stepped});
  // Set before the world is made, because the game manager reads its stored counters on start-up.
  // This is the number each try must carry.
  PlayerPrefs::SetInt("EVENTSTAGE", 7);
  {
    GameWorld w;
    w.Load();
    w.engine.NotifySceneLoaded(*w.session.scene());
    // The end of the bootstrap's main-thread step: the tracker's start goes on.
    Brindlo::Solvany::isInitialized = true;
    Brindlo::Solvany::onSolvanyInitialized.InvokeOnce();
    ServiceClock::AdvanceBy(profile.checkDelaySeconds);
    ASSERT_TRUE(Brindlo::EventTracker::IsReady());
    w.Run(1.0);
    Fling(w, Vec2{300, 580});  // short: the fish stays ready
    Fling(w, Vec2{300, 580});
    // The third fling still counts as a jump but must not be reported.
    w.gm().isHell = true;
    Fling(w, Vec2{300, 580});
    EXPECT_EQ(w.gm().JumpCount, 3);
  }
  // Read after the inner block has destroyed the world, so everything it sent has been handed
  // over.
  const auto read = AnalyticsEventStore::ReadAll(dir / AnalyticsEventStore::FileName);
  ASSERT_TRUE(read.ok) << read.error;
  std::vector<std::string> tries;
  for (const AnalyticsEventRecord& e : read.events)
    if (e.name == "Try" && e.parameters && !e.parameters->empty())
      tries.push_back(e.parameters->front().name + "=" + e.parameters->front().Text());
  // Two tries for three flings, both at stage event number 7.
  EXPECT_EQ(tries, (std::vector<std::string>(2, "Stage=" + Brindlo::FormatStageValue("Stage", 7))));
  // The service is shut down before the folder it was configured with is deleted.
  AnalyticsService::Shutdown();
  fs::remove_all(dir);
}

}  // namespace
