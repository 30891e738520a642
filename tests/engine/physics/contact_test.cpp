// Trigger and collision callbacks: who receives them, with which objects,
// and how often.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "engine/physics/physics.h"
#include "testing/stage_world.h"
#include "tests/engine/physics/contact_probe.h"
#include "tests/engine/physics/physics_step.h"

namespace {

// Makes a trigger zone without a rigid body, so it stays where it is put. Its probe logs the
// zone's side of each contact.
GameObject& MakeTrigger(const char* name, Vec2 at, Vec2 size) {
  GameObject& o = GameObject::Create(name);
  o.transform().SetLocalPosition({at.x, at.y, 0});
  auto& box = o.AddComponent<BoxCollider>();
  box.size = size;
  box.SetTrigger(true);
  o.AddComponent<ContactProbe>();
  return o;
}

// Makes a ball whose probe logs its side of each contact, and returns the body, through which
// tests reach the game object.
RigidBody& MakeBall(const char* name, Vec2 at, GameObject* parent = nullptr) {
  GameObject& o = GameObject::Create(name, parent);
  o.transform().SetLocalPosition({at.x, at.y, 0});
  auto& rb = o.AddComponent<RigidBody>();
  o.AddComponent<CircleCollider>().radius = 0.25f;
  o.AddComponent<ContactProbe>();
  return rb;
}

// Shortens records to strings such as "enter:Zone". The receiver and the other game object are
// left out, so callers check those separately.
std::vector<std::string> Kinds(const std::vector<ContactRecord>& records) {
  std::vector<std::string> out;
  for (auto& r : records) out.push_back(r.kind + ":" + r.collider);
  return out;
}

TEST(Triggers, RagdollPassingThroughATriggerEntersAndExitsOnceForEachBody) {
  ContactLog().clear();
  Engine engine;
  // Without gravity the fish keeps its height and flies straight through the zone.
  Physics::SetGravity({0, 0, 0});
  Ragdoll fish = BuildRagdoll(FishRagdoll({-6, 0}));
  // A second shape on the main body (a child collider): still one enter.
  GameObject& fin = GameObject::Create("Fin", fish.root);
  fin.transform().SetLocalPosition({-0.3f, 0.1f, 0});
  fin.AddComponent<CircleCollider>().radius = 0.2f;
  fin.AddComponent<ContactProbe>();
  for (RigidBody* rb : fish.bodies) {
    rb->gameObject().AddComponent<ContactProbe>();
    // All bodies get the same velocity, so the ragdoll travels as one. In 1.5 s at speed 10 it
    // covers 15 units, from -6 to about 9, well past the zone's right edge at 1.
    rb->SetVelocity({10, 0, 0});
  }
  MakeTrigger("Zone", {0, 0}, {2, 3});

  engine.RunFor(1.5, kStep);

  ASSERT_GT(fish.root->transform().position().x, 4);  // it went through
  for (RigidBody* rb : fish.bodies) {
    EXPECT_EQ(Kinds(RecordsOf(rb->gameObject().name)),
              (std::vector<std::string>{"enter:Zone", "exit:Zone"}))
        << rb->gameObject().name;
    for (const ContactRecord& r : RecordsOf(rb->gameObject().name)) EXPECT_EQ(r.gameObject, "Zone");
  }
  EXPECT_TRUE(RecordsOf("Fin").empty()) << "a child collider's object is not the body's";
  std::vector<ContactRecord> zone = RecordsOf("Zone");
  // Multisets keep duplicates, so a body that entered twice would show, while the order in which
  // the bodies arrive does not matter.
  std::multiset<std::string> entered, left;
  for (const ContactRecord& r : zone) (r.kind == "enter" ? entered : left).insert(r.gameObject);
  std::multiset<std::string> bodies{"Fish", "Bone0", "Bone1", "Bone2", "Bone3"};
  EXPECT_EQ(entered, bodies);
  EXPECT_EQ(left, bodies);
}

struct ObjectRuleCase {
  const char* name;
  /// Builds what the ball lands on.
  std::function<void()> build;
  /// Whether the ball's collider sits on a child of its body's object.
  bool ballColliderOnChild;
  /// Expected collision records (receiver, gameObject, collider).
  std::vector<ContactRecord> expected;
};

void PrintTo(const ObjectRuleCase& c, std::ostream* os) {
  *os << c.name;
}

class ObjectRule : public testing::TestWithParam<ObjectRuleCase> {};

TEST_P(ObjectRule, CollisionEnterNamesTheOtherBodysObjectOrElseTheCollidersObject) {
  const ObjectRuleCase& c = GetParam();
  ContactLog().clear();
  Engine engine;
  c.build();
  GameObject& ball = GameObject::Create("Ball");
  ball.transform().SetLocalPosition({0, 2, 0});
  ball.AddComponent<RigidBody>();
  ball.AddComponent<ContactProbe>();
  GameObject* shapeObject = &ball;
  if (c.ballColliderOnChild) {
    shapeObject = &GameObject::Create("Skin", &ball);
    // This probe should stay silent. A callback sent to the collider's own object instead of the
    // body's would add a "Skin" record and fail the comparison.
    shapeObject->AddComponent<ContactProbe>();
  }
  shapeObject->AddComponent<CircleCollider>().radius = 0.25f;

  engine.RunFor(1.0, kStep);

  std::vector<ContactRecord> got = ContactLog();
  // Which side is told first is not under test, so both lists are sorted by receiver. No case has
  // two records for one receiver, so the order is then fixed.
  std::sort(got.begin(), got.end(), [](auto& a, auto& b) { return a.receiver < b.receiver; });
  std::vector<ContactRecord> want = c.expected;
  for (auto& w : want) w.kind = "collision";
  std::sort(want.begin(), want.end(), [](auto& a, auto& b) { return a.receiver < b.receiver; });
  EXPECT_EQ(got, want);
}

void StaticFloorInAStage() {
  GameObject& stage = GameObject::Create("Stage");
  // The stage has no rigid body and no collider, so its probe must log nothing: a contact is not
  // passed up to a plain parent.
  stage.AddComponent<ContactProbe>();
  GameObject& floor = GameObject::Create("Floor", &stage);
  floor.AddComponent<BoxCollider>().size = {4, 0.5f};
  floor.AddComponent<ContactProbe>();
}

// The shape sits on a child of the object with the body. Callbacks must therefore reach Platform
// and not Top, while the ball is told of Platform as the object and Top as the collider.
void KinematicPlatformWithChildShape() {
  GameObject& platform = GameObject::Create("Platform");
  platform.AddComponent<RigidBody>().bodyType = RigidBodyType::Kinematic;
  platform.AddComponent<ContactProbe>();
  GameObject& top = GameObject::Create("Top", &platform);
  top.AddComponent<BoxCollider>().size = {4, 0.5f};
  top.AddComponent<ContactProbe>();
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, ObjectRule,
    testing::Values(
        ObjectRuleCase{"OtherWithoutRigidBody",
                       StaticFloorInAStage,
                       false,
                       {{"Ball", "", "Floor", "Floor"}, {"Floor", "", "Ball", "Ball"}}},
        ObjectRuleCase{"OtherWithRigidBody",
                       KinematicPlatformWithChildShape,
                       false,
                       {{"Ball", "", "Platform", "Top"}, {"Platform", "", "Ball", "Ball"}}},
        ObjectRuleCase{"OwnColliderOnChild",
                       StaticFloorInAStage,
                       true,
                       {{"Ball", "", "Floor", "Floor"}, {"Floor", "", "Ball", "Skin"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Collisions, ReportPointNormalAndRelativeVelocityFromEachSide) {
  Engine engine;
  // ContactRecord holds only names, so this component keeps the whole ContactInfo for the checks
  // on point, normal and velocity.
  struct Keep : Component {
    std::vector<ContactInfo> seen;
    void OnCollisionEnter(const ContactInfo& c) override { seen.push_back(c); }
  };
  GameObject& floor = GameObject::Create("Floor");
  floor.AddComponent<BoxCollider>().size = {4, 1};  // top at y = 0.5
  Keep& floorSide = floor.AddComponent<Keep>();
  GameObject& ball = GameObject::Create("Ball");
  // The ball falls at x = 1, away from the floor's center, so a contact point wrongly taken from
  // the floor's position would be noticed.
  ball.transform().SetLocalPosition({1, 3, 0});
  ball.AddComponent<RigidBody>();
  ball.AddComponent<CircleCollider>().radius = 0.25f;
  Keep& ballSide = ball.AddComponent<Keep>();

  engine.RunFor(1.0, kStep);

  ASSERT_EQ(ballSide.seen.size(), 1u);
  ASSERT_EQ(floorSide.seen.size(), 1u);
  const ContactInfo& b = ballSide.seen[0];
  EXPECT_NEAR(b.point.x, 1, 0.02);
  EXPECT_NEAR(b.point.y, 0.5, 0.05);
  EXPECT_NEAR(b.normal.y, 1, 1e-3) << "points from the other side towards this one";
  // The velocity is that of the other side minus one's own. The floor stands still and the ball
  // moves down, so the ball sees a positive y and the floor a negative one.
  EXPECT_GT(b.relativeVelocity.y, 5) << "the floor comes up at the ball";
  EXPECT_NEAR(floorSide.seen[0].normal.y, -1, 1e-3);
  EXPECT_LT(floorSide.seen[0].relativeVelocity.y, -5);
}

TEST(Contacts, NoCallbackReachesAnObjectDestroyedByAnEarlierHandler) {
  ContactLog().clear();
  Engine engine;
  Physics::SetGravity({0, 0, 0});
  struct EatOnEnter : Component {
    // Runs in the middle of contact delivery, so callbacks still due for the same object have to
    // be dropped after it.
    void OnTriggerEnter(const ContactInfo& c) override { Destroy(*c.collider); }
  };
  Ragdoll fish = BuildRagdoll(FishRagdoll({-3, 0}));
  for (RigidBody* rb : fish.bodies) {
    rb->gameObject().AddComponent<ContactProbe>();
    rb->SetVelocity({-10, 0, 0});  // the main body leads, the bones follow
  }
  fish.root->AddComponent<EatOnEnter>();
  MakeTrigger("Candy", {-6, 0}, {0.5f, 2});
  engine.RunFor(1.0, kStep);

  // A contact normally gives one record for each side. Here the fish's handler destroys the candy
  // first, so neither the candy's own enter nor one for the bones that follow may be logged.
  std::vector<ContactRecord> want{{"Fish", "enter", "Candy", "Candy"}};
  EXPECT_EQ(ContactLog(), want);
}

TEST(Contacts, DeactivatedBodyGetsNoExitButTheTriggerDoesAndReentryCountsAgain) {
  ContactLog().clear();
  Engine engine;
  Physics::SetGravity({0, 0, 0});
  MakeTrigger("Zone", {0, 0}, {2, 2});
  RigidBody& ball = MakeBall("Ball", {0, 0});
  engine.Frame(kStep);
  ball.gameObject().SetActive(false);
  engine.Frame(kStep);
  ball.gameObject().SetActive(true);
  engine.Frame(kStep);

  // The first frame logs both enters. The second logs only the zone's exit, as the ball is
  // inactive by then. The third finds the ball inside again and logs both enters anew.
  std::vector<ContactRecord> want{{"Ball", "enter", "Zone", "Zone"},
                                  {"Zone", "enter", "Ball", "Ball"},
                                  {"Zone", "exit", "Ball", "Ball"},
                                  {"Ball", "enter", "Zone", "Zone"},
                                  {"Zone", "enter", "Ball", "Ball"}};
  EXPECT_EQ(ContactLog(), want);
}

TEST(Contacts, DestroyedBodyInsideATriggerEndsQuietlyAndANewOneEntersAgain) {
  ContactLog().clear();
  Engine engine;
  Physics::SetGravity({0, 0, 0});
  MakeTrigger("Zone", {0, 0}, {2, 2});
  RigidBody& first = MakeBall("First", {0, 0});
  engine.Frame(kStep);
  Destroy(first.gameObject());
  engine.Frame(kStep);
  // A second frame after the destruction, to catch an exit that would arrive late.
  engine.Frame(kStep);
  MakeBall("Second", {0.2f, 0});
  engine.Frame(kStep);

  // Unlike a deactivated ball, a destroyed one gives the zone no exit, so only enters are
  // expected.
  std::vector<ContactRecord> want{{"First", "enter", "Zone", "Zone"},
                                  {"Zone", "enter", "First", "First"},
                                  {"Second", "enter", "Zone", "Zone"},
                                  {"Zone", "enter", "Second", "Second"}};
  EXPECT_EQ(ContactLog(), want);
}

TEST(Contacts, DisabledComponentGetsNoCallbacks) {
  ContactLog().clear();
  Engine engine;
  Physics::SetGravity({0, 0, 0});
  // Disabled before the first step, so the zone's side is silent from the start, while the ball
  // must still be told.
  MakeTrigger("Zone", {0, 0}, {2, 2}).GetComponent<ContactProbe>()->SetEnabled(false);
  MakeBall("Ball", {0, 0});
  engine.Frame(kStep);
  std::vector<ContactRecord> want{{"Ball", "enter", "Zone", "Zone"}};
  EXPECT_EQ(ContactLog(), want);
}

}  // namespace
