/*
 * Checks the pose and outline at which a physics body is drawn when frames fall between physics
 * steps. The tests share a box that has fallen for ten steps of 0.02 s, then advance by part of a
 * step, so that the drawn pose and the current one differ. Most ask PhysicsBodyView directly; the
 * last compares its answer with the pixels of a screenshot.
 */
#include "app/window/physics_body_view.h"

#include <gtest/gtest.h>

#include "app/window/screenshot_writer.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/shape_renderer.h"
#include "engine/render_sdl/offscreen_target.h"
#include "tests/app/window/temp_folder.h"

namespace {

constexpr Color kRed{0.9f, 0.1f, 0.1f, 1};

struct FallingBox {
  Engine engine;
  GameObject& box = GameObject::Create("Box");
  RigidBody* body;
  FallingBox() {
    body = &box.AddComponent<RigidBody>();
    box.AddComponent<BoxCollider>().size = {1, 1};
    auto& shape = box.AddComponent<ShapeRenderer>();
    // Takes the drawn shape from the BoxCollider, so the screenshot test sees the collider's 1 x 1
    // box.
    shape.shape = ShapeKind::Collider;
    shape.material = std::make_shared<Material>("Stone", kRed);
    for (int i = 0; i < 10; ++i) engine.Frame(0.02);  // falling, one step per frame
  }
};

TEST(PhysicsBodyView, DrawsABodyBetweenItsLastTwoPhysicsSteps) {
  FallingBox f;
  f.engine.Frame(0.005);  // a quarter of the way to the next step
  PhysicsBodyView view;
  PlanePose now, drawn;
  ASSERT_TRUE(view.DrawnPose(f.box, now, drawn));
  BodyPose before = f.body->previousPose(), after = f.body->currentPose();
  // Also guards the check of the fraction below: with hardly any fall between the steps, a wrong
  // fraction would still be within its 1e-4.
  ASSERT_LT(after.position.y, before.position.y - 1e-3f) << "the box falls";
  EXPECT_NEAR(now.position.y, after.position.y, 1e-5);
  EXPECT_NEAR(drawn.position.y, before.position.y + (after.position.y - before.position.y) * 0.25f,
              1e-4);

  // Without interpolation the same moment is drawn at the last step's pose, not a quarter of the
  // way to it.
  view.interpolate = false;
  ASSERT_TRUE(view.DrawnPose(f.box, now, drawn));
  EXPECT_EQ(drawn.position, now.position);
}

TEST(PhysicsBodyView, ABodyMovedSinceTheLastStepIsDrawnWhereItNowIs) {
  FallingBox f;
  f.engine.Frame(0.005);
  // Blending from the old step would draw the box on its way to the new place; a pose set from
  // outside has to show at once.
  f.box.transform().SetPosition({5, 5, 0});  // a respawn between steps
  PhysicsBodyView view;
  PlanePose now, drawn;
  ASSERT_TRUE(view.DrawnPose(f.box, now, drawn));
  EXPECT_EQ(drawn.position, (Vec2{5, 5}));
}

TEST(PhysicsBodyView, ObjectsWithoutABodyAreNotBodies) {
  FallingBox f;
  GameObject& plain = GameObject::Create("Plain");
  PhysicsBodyView view;
  PlanePose now, drawn;
  EXPECT_FALSE(view.DrawnPose(plain, now, drawn));
  std::vector<OutlinePiece> pieces;
  EXPECT_FALSE(view.ColliderOutline(plain, pieces));
}

TEST(PhysicsBodyView, OutlinesTheColliderAtTheObjectsScale) {
  FallingBox f;
  f.box.transform().SetLocalScale({2, 1, 1});
  PhysicsBodyView view;
  std::vector<OutlinePiece> pieces;
  ASSERT_TRUE(view.ColliderOutline(f.box, pieces));
  ASSERT_EQ(pieces.size(), 1u);
  ASSERT_FALSE(pieces[0].circle);
  // The largest distances from the origin are the half sizes: 2 * 1 / 2 = 1 across and 0.5 up. The
  // box has already fallen, so these hold only for points relative to the object.
  float maxX = 0, maxY = 0;
  for (Vec2 p : pieces[0].points) {
    maxX = std::max(maxX, std::abs(p.x));
    maxY = std::max(maxY, std::abs(p.y));
  }
  EXPECT_NEAR(maxX, 1.0f, 1e-4);
  EXPECT_NEAR(maxY, 0.5f, 1e-4);
}

TEST(PhysicsBodyView, AScreenshotShowsTheColliderShapeAtTheDrawnPose) {
  FallingBox f;
  GameObject::Create("Main Camera").AddComponent<CameraBrain>();
  GameObject& cam = GameObject::Create("Cam");
  // Half the view's height in units: 10 units over 960 px give the 96 px per unit used below.
  cam.AddComponent<VirtualCamera>().orthographicSize = 5;
  cam.transform().SetPosition({0, 0, -10});
  f.engine.Frame(0.01);
  TempFolder dir;
  ScreenshotWriter shots(dir.path, 0);
  ASSERT_FALSE(shots.WriteNow().empty());
  PhysicsBodyView view;
  PlanePose now, drawn;
  ASSERT_TRUE(view.DrawnPose(f.box, now, drawn));
  Vec2 centre = CameraBrain::Main()->WorldToScreen({drawn.position.x, drawn.position.y, 0});
  Color got = shots.target().PixelAt(centre);
  EXPECT_NEAR(got.r, kRed.r, 0.06);
  EXPECT_NEAR(got.g, kRed.g, 0.06);
  // 96 px per unit: 0.6 units to the side is outside the 1 x 1 box.
  Color beside = shots.target().PixelAt(centre + Vec2{0.6f * 96, 0});
  // The box's red has a blue of just 0.1, so a high blue here means background.
  EXPECT_GT(beside.b, 0.8f);
}

}  // namespace
