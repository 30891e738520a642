/*
 * Loads scenes from JSON text through a registry filled by RegisterPhysicsComponents and checks
 * that the fields arrive in live components. Build turns text into a scene or an error message.
 * One test attaches the scene to an engine, reads the fields back and then runs the physics, so a
 * joint or collider that was parsed but not put to work shows up in where the bodies end. The
 * other gives a wrong enum value and checks the message.
 */
#include "engine/physics/register.h"

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/resources/scene_loader.h"

namespace {

// Fish and Bone0 overlap: the fish reaches x = 0.5 and the bone begins at 0.6 - 0.2 = 0.4. They
// share the group index -1, and in Box2D shapes with the same negative group do not collide, so
// the hinge is not fought by contacts.
constexpr const char* kFishScene = R"({"objects": [
  {"name": "Floor", "transform": {"position": [0, -1]},
   "components": [{"type": "BoxCollider", "fields": {"size": [6, 0.5], "friction": 0.8}}]},
  {"name": "Fish", "transform": {"position": [0, 2]},
   "components": [
     {"type": "RigidBody", "fields": {"mass": 2, "bullet": true, "angularDamping": 0.5}},
     {"type": "CapsuleCollider", "fields": {"size": [1, 0.4], "vertical": false, "groupIndex": -1}}],
   "children": [
     {"name": "Bone0", "transform": {"position": [0.6, 0]},
      "components": [
        {"type": "RigidBody", "fields": {"mass": 0.5}},
        {"type": "PolygonCollider",
         "fields": {"points": [[-0.2, -0.1], [0.2, -0.1], [0.2, 0.1], [-0.2, 0.1]], "groupIndex": -1}},
        {"type": "HingeJoint",
         "fields": {"connectedBody": "Fish", "anchor": [-0.15, 0], "useLimits": true,
                    "lowerAngle": -10, "upperAngle": 10}}]}]},
  {"name": "Zone", "transform": {"position": [3, 0]},
   "components": [{"type": "CircleCollider", "fields": {"radius": 0.5, "isTrigger": true}},
                  {"type": "RigidBody", "fields": {"bodyType": "Kinematic"}}]}
]})";

std::optional<BuiltScene> Build(const std::string& text, std::string& error) {
  // Filled once, on the first call, and shared by later ones.
  static ComponentRegistry registry = [] {
    ComponentRegistry r;
    RegisterPhysicsComponents(r);
    return r;
  }();
  return SceneLoader::BuildFromText(text, "physics.json", 0, registry, error);
}

TEST(RegisterPhysicsComponents, SceneFileBuildsAWorkingRagdoll) {
  Engine engine;
  std::string error;
  auto built = Build(kFishScene, error);
  ASSERT_TRUE(built) << error;
  engine.AttachScene(std::move(built->scene));

  GameObject* fish = engine.Find("Fish");
  GameObject* bone = engine.Find("Fish/Bone0");
  ASSERT_TRUE(fish && bone);
  auto* body = fish->GetComponent<RigidBody>();
  EXPECT_EQ(body->mass, 2);
  EXPECT_TRUE(body->bullet);
  EXPECT_FALSE(fish->GetComponent<CapsuleCollider>()->vertical);
  // The scene names the connected body by its object, "Fish". The loader must have turned that
  // into a reference to the RigidBody there.
  EXPECT_EQ(bone->GetComponent<HingeJoint>()->connectedBody.Get(), body);
  EXPECT_TRUE(engine.Find("Zone")->GetComponent<RigidBody>()->isKinematic());
  EXPECT_TRUE(engine.Find("Zone")->GetComponent<CircleCollider>()->isTrigger());

  engine.RunFor(2.0, 0.02);
  // Landed on the floor (top at -0.75); the stiff hinge holds the bone out
  // level with the fish.
  EXPECT_NEAR(fish->transform().position().y, -0.75f + 0.2f, 0.05);
  EXPECT_NEAR(bone->transform().position().y, fish->transform().position().y, 0.03);
  // The limits are 10 degrees either way; the extra degree leaves room for the solver's softness.
  EXPECT_LT(std::abs(bone->GetComponent<HingeJoint>()->jointAngle()), 11);
  EXPECT_EQ(engine.GetSystem<PhysicsWorld>().Stats().joints, 1);
}

TEST(RegisterPhysicsComponents, BadBodyTypeNamesTheChoices) {
  std::string error;
  auto built = Build(R"({"objects": [{"name": "A", "components":
      [{"type": "RigidBody", "fields": {"bodyType": "Static"}}]}]})",
                     error);
  EXPECT_FALSE(built);
  EXPECT_NE(error.find("unknown value \"Static\" (one of: Dynamic, Kinematic)"), std::string::npos)
      << error;
}

}  // namespace
