// The fishing hook, the hand and the tongs on bare objects, stepped one
// physics step (0.02 s) per frame unless a test slows time down.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/render/skinned_mesh.h"
#include "game/fishing.h"
#include "game/hand.h"
#include "game/tongs.h"
#include "testing/contact_with.h"
#include "tests/engine/physics/physics_step.h"

namespace {

// The tag decides the outcome in the hook and hand tests: contact with "Player" sets the hazard
// off, contact with an empty tag leaves it as it was.
GameObject& Tagged(const char* name, const char* tag) {
  GameObject& o = GameObject::Create(name);
  o.tag = tag;
  return o;
}

// A hook whose assembly hangs at local y 5 under the hazard.
struct Hook {
  // The object stays inactive until parents and Distance are set, so activation finds them filled
  // in. StartPos is expected to hold the line's local position right after construction, before
  // any frame has run.
  explicit Hook(float distance) {
    GameObject& o = GameObject::Create("Fishing");
    o.SetActive(false);
    GameObject& line = GameObject::Create("Line", &o);
    line.transform().SetLocalPosition({0, 5, 0});
    fishing = &o.AddComponent<Fishing>();
    fishing->parents = Handle<GameObject>(line);
    fishing->Distance = distance;
    o.SetActive(true);
  }
  float y() const { return fishing->parents->transform().localPosition().y; }
  // Heights are taken after each frame, so the first entry is already one step away from the
  // height before the call.
  std::vector<float> Steps(int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
      engine.Frame(kStep);
      out.push_back(y());
    }
    return out;
  }

  Engine engine;
  Fishing* fishing = nullptr;
};

// A Distance of 2 puts the turns 1 unit either side of the start, at 4 and 6. The direction flips
// only once a limit is passed, so each end may be overshot by one step of 0.03. The 200 steps make
// 6 units of travel (1 down, 2 up, 2 down, 1 up), which takes in both ends.
TEST(Fishing, BobsDownFirstThreeHundredthsPerStepAndTurnsPastEachEnd) {
  Hook hook(2);
  EXPECT_EQ(hook.fishing->StartPos, (Vec3{0, 5, 0}));
  const std::vector<float> at = hook.Steps(200);
  EXPECT_NEAR(at[0], 4.97f, 1e-4);
  const float low = *std::min_element(at.begin(), at.end());
  const float high = *std::max_element(at.begin(), at.end());
  EXPECT_LT(low, 4.0f);
  EXPECT_GE(low, 4.0f - 0.031f);
  EXPECT_GT(high, 6.0f);
  EXPECT_LE(high, 6.0f + 0.031f);
  for (std::size_t i = 1; i < at.size(); ++i)
    EXPECT_NEAR(std::fabs(at[i] - at[i - 1]), 0.03f, 1e-4);
}

// Both limits lie at the start height here, so a single step passes one and the line turns back;
// the bound is that step plus rounding.
TEST(Fishing, WithNoDistanceItJittersWithinAboutOneStep) {
  Hook hook(0);
  for (float y : hook.Steps(50)) EXPECT_NEAR(y, 5, 0.031f);
}

// Ten steps bring the line to 4.7. The attack then lifts it 0.3 per step, so 60 steps (1.2 s) end
// near 22.7, and 70 samples leave room for the jump back and some bobbing.
TEST(Fishing, AttackRestoresNormalTimeShootsUpAboutEighteenUnitsThenJumpsBack) {
  Hook hook(2);
  hook.Steps(10);  // 0.3 down
  Time::SetTimeScale(0.5f);
  Time::SetFixedDeltaTime(0.01f);
  GameObject& bone = Tagged("Bone", "");
  hook.fishing->OnTriggerEnter(ContactWith(bone));
  EXPECT_EQ(Time::TimeScale(), 0.5f);  // only the main body sets it off
  GameObject& fish = Tagged("Fish", "Player");
  hook.fishing->OnTriggerEnter(ContactWith(fish));
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  EXPECT_EQ(Time::FixedDeltaTime(), 0.02f);
  const float from = hook.y();
  const std::vector<float> at = hook.Steps(70);
  EXPECT_NEAR(at[0] - from, 0.3f, 1e-4);
  const float top = *std::max_element(at.begin(), at.end());
  EXPECT_NEAR(top - from, 18, 0.31f);
  // Back at the start after about 1.2 s, then bobbing on in its old direction (down).
  const auto peak = std::max_element(at.begin(), at.end());
  // The sample after the highest one is the jump back to 5. It is expected near index 60, and the
  // 9 samples after that bob down to 4.73. If the peak were the last sample, there would be
  // nothing to read here.
  const auto back = peak + 1;
  ASSERT_NE(back, at.end());
  EXPECT_NEAR(static_cast<double>(back - at.begin()) * kStep, 1.2, 0.021);
  EXPECT_NEAR(*back, 5, 1e-4);
  EXPECT_NEAR(at.back(), 5 - 0.03f * static_cast<float>(at.end() - back - 1), 1e-3);
  EXPECT_FALSE(hook.fishing->isUp);
}

// With Distance 1 the lower turn is at 4.5: 17 steps down reach 4.49 and 8 up end near 4.73.
// StartPos must still be 5 afterwards; taking it afresh on reactivation would shift both turns.
TEST(Fishing, ShownAgainItBobsOnFromWhereItWasWithItsOldDirection) {
  Hook hook(1);
  hook.Steps(25);  // down to the turn (below 4.5) and back up a little
  ASSERT_TRUE(hook.fishing->isUp);
  const float y = hook.y();
  hook.fishing->gameObject().SetActive(false);
  hook.Steps(10);
  EXPECT_EQ(hook.y(), y);
  hook.fishing->gameObject().SetActive(true);
  hook.Steps(1);
  EXPECT_NEAR(hook.y(), y + 0.03f, 1e-4);
  EXPECT_EQ(hook.fishing->StartPos, (Vec3{0, 5, 0}));
}

// The palm is a root object, not a child of the hazard, so moving the hazard does not carry it
// along.
struct HandHazard {
  HandHazard() {
    GameObject& o = GameObject::Create("Hand");
    o.transform().SetLocalPosition({10, 2, 0});
    GameObject& h = GameObject::Create("Palm");
    h.transform().SetLocalPosition({11, 6, 0});
    h.SetActive(false);
    hand = &o.AddComponent<Hand>();
    hand->hand = Handle<GameObject>(h);
  }
  Vec3 at() const { return hand->hand->transform().position(); }
  bool shown() const { return hand->hand->activeSelf(); }

  Engine engine;
  Hand* hand = nullptr;
};

TEST(Hand, ShowsBesideHoldsSweepsTwentyDownAndHides) {
  HandHazard h;
  GameObject& bone = Tagged("Bone", "");
  h.hand->OnTriggerEnter(ContactWith(bone));
  EXPECT_FALSE(h.shown());
  GameObject& fish = Tagged("Fish", "Player");
  h.hand->OnTriggerEnter(ContactWith(fish));
  EXPECT_TRUE(h.shown());
  struct Sample {
    double at;
    Vec3 position;
    bool shown;
  };
  double now = 0;
  for (Sample s : {Sample{0.24, {11, 2, 0}, true}, Sample{0.66, {11, 2, 0}, true},
                   Sample{1.0, {11, -8, 0}, true}, Sample{1.24, {11, -18, 0}, false}}) {
    // Sample times count from the attack, so each pass runs only the difference: 0.24, 0.42, 0.34,
    // then 0.24 s.
    h.engine.RunFor(s.at - now, kStep);
    now = s.at;
    SCOPED_TRACE(s.at);
    EXPECT_EQ(h.shown(), s.shown);
    if (s.at != 1.0) {
      EXPECT_LT(Vec3::Distance(h.at(), s.position), 1e-3f);
    } else {  // mid-sweep: the default ease is ahead of the straight line
      EXPECT_LT(h.at().y, -8);
      EXPECT_GT(h.at().y, -18);
    }
  }
}

TEST(Hand, ALaterSweepStartsWhereTheLastOneLeftTheHand) {
  HandHazard h;
  h.hand->Attack();
  h.engine.RunFor(1.3, kStep);
  ASSERT_FALSE(h.shown());
  h.hand->transform().SetLocalPosition({20, 0, 0});
  h.hand->Attack();
  // No frame has run since the second attack, so the palm is still at the end of the first sweep;
  // 0.24 s later it is 1 unit right of the hazard's new place.
  EXPECT_LT(Vec3::Distance(h.at(), {11, -18, 0}), 1e-3f);
  h.engine.RunFor(0.24, kStep);
  EXPECT_LT(Vec3::Distance(h.at(), {21, 0, 0}), 1e-3f);
}

struct TongsHazard {
  TongsHazard() {
    GameObject& o = GameObject::Create("Tongs");
    o.transform().SetLocalPosition({0, 0, 0});
    GameObject& skin = GameObject::Create("Skin", &o);
    mesh = &skin.AddComponent<SkinnedMesh>();
    tongs = &o.AddComponent<Tongs>();
    tongs->tongs = Handle<SkinnedMesh>(mesh);
    tongs->targetPos = {4, 3, 0};
  }
  Vec3 at() const { return tongs->transform().position(); }

  Engine engine;
  Tongs* tongs = nullptr;
  SkinnedMesh* mesh = nullptr;
};

TEST(Tongs, TheFirstCatchWaitsThenMovesForTwoSecondsThenCloses) {
  TongsHazard t;
  GameObject& loose = GameObject::Create("Crate");  // any collider, whatever its tag
  t.tongs->OnTriggerEnter(ContactWith(loose));
  // 35 waits of 0.05 s of real time, even in slow motion (each ends on a frame).
  Time::SetTimeScale(0.5f);
  // This stops just short of 35 * 0.05 = 1.75 s. On scaled time it would count as only 0.85 s, and
  // the total would then exceed the upper bound below.
  t.engine.RunFor(1.7, kStep);
  EXPECT_EQ(t.at(), (Vec3{0, 0, 0}));
  EXPECT_GT(t.tongs->keyValue, 15);
  Time::SetTimeScale(1);
  double waited = 1.7;
  // The 3 s limit ends the loop should keyValue never come down to 15.
  while (t.tongs->keyValue > 15 && waited < 3) {
    t.engine.Frame(kStep);
    waited += kStep;
  }
  // 1.75 s, each wait ending on a frame of 0.02 s.
  EXPECT_GE(waited, 1.75);
  // A wait of 0.05 s takes at most three frames, 0.06 s, giving 2.1 s for 35; the 1e-9 absorbs
  // rounding from the repeated additions.
  EXPECT_LE(waited, 35 * 0.06 + 1e-9);
  t.engine.RunFor(1.0, kStep);
  EXPECT_GT(t.at().x, 0.5f);
  EXPECT_LT(t.at().x, 4);
  EXPECT_EQ(t.mesh->GetBlendShapeWeight(0), 0);
  t.engine.RunFor(1.1, kStep);
  EXPECT_LT(Vec3::Distance(t.at(), {4, 3, 0}), 1e-3f);
  EXPECT_EQ(t.mesh->GetBlendShapeWeight(0), 50);
}

TEST(Tongs, ALaterCatchMovesAtOnceAndClosesAgainAfterTwoSeconds) {
  TongsHazard t;
  // The countdown ends at 15, so starting there skips the waits.
  t.tongs->keyValue = 15;
  t.tongs->OnTriggerEnter(ContactWith(t.tongs->gameObject()));
  t.engine.RunFor(0.5, kStep);
  EXPECT_GT(t.at().x, 0.5f);
  t.engine.RunFor(1.6, kStep);
  EXPECT_EQ(t.mesh->GetBlendShapeWeight(0), 50);
  // Without this reset, the 50 left by the first closing would hide whether the second catch
  // closes the tongs again.
  t.mesh->SetBlendShapeWeight(0, 0);
  // At the target already: no visible move, closed again after 2 s.
  t.tongs->OnTriggerEnter(ContactWith(t.tongs->gameObject()));
  t.engine.RunFor(1.9, kStep);
  EXPECT_EQ(t.mesh->GetBlendShapeWeight(0), 0);
  EXPECT_LT(Vec3::Distance(t.at(), {4, 3, 0}), 1e-3f);
  t.engine.RunFor(0.2, kStep);
  EXPECT_EQ(t.mesh->GetBlendShapeWeight(0), 50);
}

}  // namespace
