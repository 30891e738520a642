// Fast bodies against thin walls.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "tests/engine/physics/physics_step.h"

namespace {

enum class WallKind { Static, Kinematic, Dynamic };

struct WallCase {
  const char* name;
  WallKind wall;
  bool bullet;
  bool passesThrough;
};

void PrintTo(const WallCase& c, std::ostream* os) {
  *os << c.name;
}

class ThinWall : public testing::TestWithParam<WallCase> {};

TEST_P(ThinWall, BodyAt40UnitsPerSecond) {
  const WallCase& c = GetParam();
  Engine engine;
  Physics::SetGravity({0, 0, 0});
  // 0.8 m per step: the ball is clear of the wall before and after the step
  // that crosses it, so only a swept test catches the hit.
  GameObject& wall = GameObject::Create("Wall");
  wall.transform().SetLocalPosition({5.3f, 0, 0});
  wall.AddComponent<BoxCollider>().size = {0.2f, 4};
  if (c.wall != WallKind::Static) {
    auto& rb = wall.AddComponent<RigidBody>();
    rb.bodyType = c.wall == WallKind::Kinematic ? RigidBodyType::Kinematic : RigidBodyType::Dynamic;
    rb.mass = 50;
  }
  GameObject& ball = GameObject::Create("Ball");
  auto& rb = ball.AddComponent<RigidBody>();
  rb.bullet = c.bullet;
  ball.AddComponent<CircleCollider>().radius = 0.1f;
  rb.SetVelocity({40, 0, 0});

  engine.RunFor(0.5, kStep);

  float ballX = ball.transform().position().x;
  float wallX = wall.transform().position().x;
  EXPECT_EQ(ballX > wallX, c.passesThrough) << "ball " << ballX << " wall " << wallX;
}

INSTANTIATE_TEST_SUITE_P(
    Bullets, ThinWall,
    testing::Values(WallCase{"StaticWall", WallKind::Static, true, false},
                    WallCase{"KinematicWall", WallKind::Kinematic, true, false},
                    WallCase{"DynamicWall", WallKind::Dynamic, true, false},
                    // Why fast bodies are bullets: without, a dynamic wall is missed.
                    WallCase{"DynamicWallNoBullet", WallKind::Dynamic, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
