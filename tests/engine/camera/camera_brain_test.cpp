/*
 * Moves a camera brain between two virtual cameras and checks the view it reports. Camera A is
 * live first and B waits inactive; activating B, changing priorities or moving a followed object
 * takes effect when an engine frame runs. Blend tests compare the view with a smooth-step share
 * between the two cameras' positions and sizes. The last tests cover following a target and
 * converting between world and screen points.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/engine.h"
#include "engine/render/screen.h"

namespace {

// A power of two is exact in binary, so eight frames make exactly 0.25 s and the blend is sampled
// without drift.
constexpr double kDt = 1.0 / 32;

// Smooth step of the blend: 3t^2 - 2t^3.
float Ease(float t) {
  // At t = 0.25 this is 0.0625 * 2.5 = 0.15625, well below the linear share; at 0.5 it is exactly
  // 0.5.
  return t * t * (3 - 2 * t);
}

struct Rig {
  Engine engine;
  CameraBrain* brain;
  GameObject* a;
  GameObject* b;
  Rig() {
    brain = &GameObject::Create("Main Camera").AddComponent<CameraBrain>();
    brain->defaultBlendTime = 1;
    a = &Camera("A", {0, 0, -10}, 5);
    b = &Camera("B", {10, 20, -10}, 15);
    // B is switched off before the first frame, so that frame makes A live, and switching B on
    // later makes it the latest activated.
    b->SetActive(false);
    engine.Frame(kDt);
  }
  GameObject& Camera(const char* name, Vec3 at, float size) {
    GameObject& o = GameObject::Create(name);
    o.transform().SetPosition(at);
    o.AddComponent<VirtualCamera>().orthographicSize = size;
    return o;
  }
};

// A share of 0 is A's view and 1 is B's; the factors are the differences between the two cameras
// set up in Rig. A share of 0.5 expects position (5, 10) and size 10.
void ExpectView(const CameraBrain& brain, float share, const std::string& where) {
  SCOPED_TRACE(where);
  CameraState v = brain.view();
  EXPECT_NEAR(v.position.x, 10 * share, 1e-4);
  EXPECT_NEAR(v.position.y, 20 * share, 1e-4);
  EXPECT_NEAR(v.orthographicSize, 5 + 10 * share, 1e-4);
}

TEST(CameraBrain, ViewBlendsToTheNewCameraOverTheDefaultBlendTime) {
  Rig rig;
  ExpectView(*rig.brain, 0, "first camera is a cut");
  rig.b->SetActive(true);
  rig.engine.Frame(kDt);  // the blend begins here
  EXPECT_TRUE(rig.brain->IsBlending());
  EXPECT_EQ(rig.brain->ActiveVirtualCamera(), rig.b->GetComponent<VirtualCamera>());
  ExpectView(*rig.brain, 0, "blend start");
  for (double t : {0.25, 0.5, 0.75}) {
    // The steps add up: each pass runs another quarter second, so t is the time since the blend
    // began.
    rig.engine.RunFor(0.25, kDt);
    ExpectView(*rig.brain, Ease(static_cast<float>(t)), "t=" + std::to_string(t));
  }
  rig.engine.RunFor(0.25, kDt);
  ExpectView(*rig.brain, 1, "end");
  EXPECT_FALSE(rig.brain->IsBlending());
  EXPECT_FLOAT_EQ(rig.brain->transform().position().x, 10);
}

TEST(CameraBrain, ChangingTheDefaultMidBlendTakesEffectOnTheNextBlend) {
  Rig rig;
  rig.b->SetActive(true);
  rig.engine.Frame(kDt);
  rig.engine.RunFor(0.5, kDt);
  rig.brain->defaultBlendTime = 4;
  // One second has now passed since the blend began. Had it taken on the new 4 s, the view would
  // still be far from B.
  rig.engine.RunFor(0.5, kDt);
  ExpectView(*rig.brain, 1, "the running blend keeps its 1 s");

  rig.b->SetActive(false);  // back to A, over the new 4 s
  rig.engine.Frame(kDt);
  rig.engine.RunFor(2, kDt);
  // The blend runs from B to A, so the share falls from 1 to 0.
  ExpectView(*rig.brain, 1 - Ease(0.5f), "halfway through 4 s");
  rig.engine.RunFor(2, kDt);
  ExpectView(*rig.brain, 0, "end of 4 s");
}

TEST(CameraBrain, ZeroBlendTimeCuts) {
  Rig rig;
  rig.brain->defaultBlendTime = 0;
  rig.b->SetActive(true);
  rig.engine.Frame(kDt);
  // A blend would still show share 0 in this frame, as its start does in the first blend test.
  ExpectView(*rig.brain, 1, "cut");
}

TEST(CameraBrain, LiveCameraIsHighestPriorityThenLatestActivated) {
  Rig rig;
  auto* a = rig.a->GetComponent<VirtualCamera>();
  auto* b = rig.b->GetComponent<VirtualCamera>();
  rig.b->SetActive(true);
  rig.engine.Frame(kDt);
  EXPECT_EQ(rig.brain->ActiveVirtualCamera(), b);
  rig.a->SetActive(false);
  rig.a->SetActive(true);  // activated again: latest wins
  rig.engine.Frame(kDt);
  EXPECT_EQ(rig.brain->ActiveVirtualCamera(), a);
  // A was activated last, so B can win here by its priority alone.
  b->priority = 20;
  rig.engine.Frame(kDt);
  EXPECT_EQ(rig.brain->ActiveVirtualCamera(), b);
}

TEST(CameraBrain, FollowingCameraTracksItsTargetAndZoomsLive) {
  Rig rig;
  GameObject& fish = GameObject::Create("fish");
  auto* cam = rig.a->GetComponent<VirtualCamera>();
  cam->follow = &fish.transform();
  fish.transform().SetPosition({3, 4, 0});
  cam->orthographicSize = 20;
  rig.engine.Frame(kDt);
  CameraState v = rig.brain->view();
  EXPECT_FLOAT_EQ(v.position.x, 3);
  EXPECT_FLOAT_EQ(v.position.y, 4);
  // The follow target gives x and y while the camera keeps its own depth; taking the fish's z of 0
  // would move it off -10.
  EXPECT_FLOAT_EQ(v.position.z, -10);
  EXPECT_FLOAT_EQ(v.orthographicSize, 20);
  Destroy(fish);  // a replaced fish: the camera stays where it was
  rig.engine.Frame(kDt);
  EXPECT_FLOAT_EQ(rig.brain->view().position.x, 3);
}

TEST(CameraBrain, WorldAndScreenConversions) {
  Rig rig;
  Screen::SetSize(720, 1280);
  rig.a->transform().SetPosition({2, 1, -10});
  rig.engine.Frame(kDt);
  // Size 5: 10 world units span 1280 px, 128 px per unit.
  struct Case {
    Vec3 world;
    Vec2 px;
  };
  // Pixels count from the lower left with y up, and the camera's position maps to the centre (360,
  // 640). The point (3, 3) is one unit right and two up: 360 + 128 = 488 and 640 + 256 = 896. Half
  // the width is 360 / 128 = 2.8125 units, which puts the third point in the corner.
  for (Case c : std::vector<Case>{
           {{2, 1, 0}, {360, 640}}, {{3, 3, 0}, {488, 896}}, {{2 - 2.8125f, 1 - 5, 0}, {0, 0}}}) {
    Vec2 px = rig.brain->WorldToScreen(c.world);
    EXPECT_NEAR(px.x, c.px.x, 1e-3);
    EXPECT_NEAR(px.y, c.px.y, 1e-3);
    Vec3 back = rig.brain->ScreenToWorld(c.px);
    EXPECT_NEAR(back.x, c.world.x, 1e-4);
    EXPECT_NEAR(back.y, c.world.y, 1e-4);
  }
}

}  // namespace
