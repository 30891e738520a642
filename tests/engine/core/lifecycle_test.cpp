/*
 * Checks when an engine calls its components back and what happens to objects, transforms and
 * systems around those calls. Probe components append "id.Callback" to the shared calls list while
 * a test builds objects, runs frames or destroys things, and the list is then compared as a whole.
 * The list outlives each test, so tests that compare it clear it first. Each test makes its Engine
 * before it creates objects. Later tests cover world poses, change stamps, systems made in
 * mid-frame and handles that outlive the engine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace {

std::vector<std::string> calls;

class Probe : public Component {
 public:
  explicit Probe(std::string id = "p") : id_(std::move(id)) {}
  void Awake() override { calls.push_back(id_ + ".Awake"); }
  void OnEnable() override { calls.push_back(id_ + ".OnEnable"); }
  void OnDisable() override { calls.push_back(id_ + ".OnDisable"); }
  void Start() override { calls.push_back(id_ + ".Start"); }
  void Update() override { calls.push_back(id_ + ".Update"); }
  void OnDestroy() override { calls.push_back(id_ + ".OnDestroy"); }

 private:
  std::string id_;
};

using Calls = std::vector<std::string>;

// One row of the order test: run plays a scenario on a fresh engine, and expected is the complete
// log it must leave, markers such as "--" included.
struct LifecycleCase {
  const char* name;
  void (*run)(Engine&);
  Calls expected;
};

// Both objects are in the scene before it is attached. The expected log pairs Awake with OnEnable
// for one object before going to the next, but runs both Starts before the first Update.
void ActiveAtLoad(Engine& e) {
  auto scene = std::make_unique<Scene>("s");
  GameObject& a = scene->CreateRoot("a");
  a.AddComponent<Probe>("a");
  GameObject& b = scene->CreateRoot("b");
  b.AddComponent<Probe>("b");
  e.AttachScene(std::move(scene));
  e.Frame(0.02);
}

void ActivatedLater(Engine& e) {
  GameObject& a = GameObject::Create("a");
  a.SetActive(false);
  a.AddComponent<Probe>("a");
  e.Frame(0.02);
  // The marker splits the log. It comes first in the expected list, which shows that the frame
  // with the object inactive called nothing.
  calls.push_back("--");
  a.SetActive(true);
  e.Frame(0.02);
}

void ChildUnderInactiveParent(Engine& e) {
  GameObject& parent = GameObject::Create("parent");
  parent.SetActive(false);
  // The child itself is never switched off; the inactive parent alone holds its callbacks back.
  GameObject& child = GameObject::Create("child", &parent);
  child.AddComponent<Probe>("c");
  e.Frame(0.02);
  calls.push_back("--");
  parent.SetActive(true);
  e.Frame(0.02);
}

void Reactivation(Engine& e) {
  GameObject& a = GameObject::Create("a");
  a.AddComponent<Probe>("a");
  e.Frame(0.02);
  // Off and on between two frames: both changes call back, but Awake and Start are not repeated
  // for an object that already had them.
  a.SetActive(false);
  a.SetActive(true);
  e.Frame(0.02);
}

void DestroyDuringFrame(Engine& e) {
  GameObject& a = GameObject::Create("a");
  a.AddComponent<Probe>("a");
  e.Frame(0.02);
  Handle<GameObject> h(a);
  // Destroy works in two stages. OnDisable comes at once and the handle reads empty, while
  // OnDestroy waits for the next frame. That is why a can still be asked for its state two lines
  // below.
  Destroy(a);
  calls.push_back(h ? "handle alive" : "handle empty");
  calls.push_back(a.activeInHierarchy() ? "active" : "inactive");
  e.Frame(0.02);
}

class DestroysOther : public Component {
 public:
  GameObject* victim = nullptr;
  void Update() override {
    if (victim) Destroy(*victim);
    // Cleared so that the next frame's Update does not destroy the same object a second time.
    victim = nullptr;
  }
};

void DestroyedByAnotherUpdate(Engine& e) {
  GameObject& killer = GameObject::Create("killer");
  GameObject& b = GameObject::Create("b");
  // This probe is added before the killer's component, although the killer object is older. The
  // expected log has b.Update ahead of the destruction.
  b.AddComponent<Probe>("b");
  killer.AddComponent<DestroysOther>().victim = &b;
  e.Frame(0.02);
  e.Frame(0.02);
}

const LifecycleCase kCases[] = {
    {"ActiveAtLoad",
     ActiveAtLoad,
     {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start", "a.Update",
      "b.Update"}},
    {"ActivatedLater", ActivatedLater, {"--", "a.Awake", "a.OnEnable", "a.Start", "a.Update"}},
    {"ChildUnderInactiveParent",
     ChildUnderInactiveParent,
     {"--", "c.Awake", "c.OnEnable", "c.Start", "c.Update"}},
    {"Reactivation",
     Reactivation,
     {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.OnDisable", "a.OnEnable", "a.Update"}},
    {"DestroyDuringFrame",
     DestroyDuringFrame,
     {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.OnDisable", "handle empty", "inactive",
      "a.OnDestroy"}},
    // b updates in frame 1, then the killer's Update destroys it in the same frame.
    {"DestroyedByAnotherUpdate",
     DestroyedByAnotherUpdate,
     {"b.Awake", "b.OnEnable", "b.Start", "b.Update", "b.OnDisable", "b.OnDestroy"}},
};

// GoogleTest finds this by argument-dependent lookup and prints the name in messages instead of
// the raw bytes of the struct.
void PrintTo(const LifecycleCase& c, std::ostream* os) {
  *os << c.name;
}

class LifecycleOrder : public testing::TestWithParam<LifecycleCase> {};

TEST_P(LifecycleOrder, CallsInOrder) {
  calls.clear();
  Engine engine;
  GetParam().run(engine);
  EXPECT_EQ(calls, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LifecycleOrder, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Lifecycle, DestroyedObjectIsFreedAtEndOfFrameWithChildren) {
  calls.clear();
  Engine engine;
  GameObject& parent = GameObject::Create("parent");
  GameObject& child = GameObject::Create("child", &parent);
  child.AddComponent<Probe>("c");
  Handle<GameObject> childHandle(child);
  // Only the parent is destroyed, and the child goes with it: its handle empties at once, though
  // the root is counted out only after the frame. No c.Start is expected, because no frame ran
  // before the destruction.
  Destroy(parent);
  EXPECT_FALSE(childHandle);
  engine.Frame(0.02);
  EXPECT_EQ(engine.ActiveScene().RootCount(), 0);
  EXPECT_EQ(calls, (Calls{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnDestroy"}));
}

TEST(Lifecycle, DontDestroyOnLoadSurvivesUnload) {
  Engine engine;
  Scene& scene = engine.AttachScene(std::make_unique<Scene>("game"));
  GameObject& kept = scene.CreateRoot("kept");
  GameObject& gone = scene.CreateRoot("gone");
  Handle<GameObject> keptHandle(kept), goneHandle(gone);
  // Takes kept out of the scene, so the unload below removes only gone. The handles are asked
  // afterwards because a plain reference to an unloaded object may dangle.
  DontDestroyOnLoad(kept);
  engine.UnloadScene(scene);
  EXPECT_TRUE(keptHandle);
  EXPECT_FALSE(goneHandle);
  EXPECT_TRUE(kept.activeInHierarchy());
}

TEST(Lifecycle, ConstructionHoldsCallbacksUntilFinished) {
  calls.clear();
  Engine engine;
  GameObject& built = GameObject::Create("built");
  // From here until FinishConstruction the toggles and the new component stay silent. Finishing
  // then delivers a single Awake and OnEnable for the state reached, not one for each toggle.
  built.BeginConstruction();
  built.SetActive(false);
  built.SetActive(true);
  built.AddComponent<Probe>("b");
  EXPECT_TRUE(calls.empty());
  built.FinishConstruction();
  EXPECT_EQ(calls, (Calls{"b.Awake", "b.OnEnable"}));
}

TEST(Transform, WorldPoseThroughParents) {
  Engine engine;
  GameObject& parent = GameObject::Create("parent");
  parent.transform().SetLocalPosition({10, 0, 0});
  parent.transform().SetLocalEulerAngles({0, 0, 90});
  parent.transform().SetLocalScale({2, 2, 1});
  GameObject& child = GameObject::Create("child", &parent);
  // Scale, rotation and offset of the parent apply in that order: (1,0,0) doubles to (2,0,0),
  // turns by 90 degrees to (0,2,0) and moves to (10,2,0).
  child.transform().SetLocalPosition({1, 0, 0});
  Vec3 p = child.transform().position();
  EXPECT_NEAR(p.x, 10, 1e-5);
  EXPECT_NEAR(p.y, 2, 1e-5);
  // Setting a world position has to undo the parent's pose. The offset (-10,0,0) turned back by 90
  // degrees is (0,10,0), and halved it gives the local position (0,5,0).
  child.transform().SetPosition({0, 0, 0});
  Vec3 back = child.transform().position();
  EXPECT_NEAR(back.x, 0, 1e-5);
  EXPECT_NEAR(back.y, 0, 1e-5);
  EXPECT_FLOAT_EQ(child.transform().rotationZ(), 90);
  EXPECT_EQ(child.transform().lossyScale(), (Vec3{2, 2, 1}));
}

TEST(Transform, SetParentKeepsWorldPose) {
  Engine engine;
  GameObject& a = GameObject::Create("a");
  a.transform().SetLocalPosition({5, 5, 0});
  GameObject& b = GameObject::Create("b");
  b.transform().SetLocalPosition({1, 2, 0});
  // Without a second argument the world pose is kept and the local one recomputed: (1,2,0) -
  // (5,5,0) = (-4,-3,0).
  b.SetParent(&a);
  EXPECT_EQ(b.transform().localPosition(), (Vec3{-4, -3, 0}));
  EXPECT_EQ(b.transform().position(), (Vec3{1, 2, 0}));
  EXPECT_EQ(&a.Child(0), &b);
  EXPECT_EQ(engine.Find("a/b"), &b);
}

// The transform keeps its own link to the parent's transform: every way an
// object gets or loses a parent must move it too.
TEST(Transform, ParentFollowsEveryReparent) {
  Engine engine;
  GameObject& a = GameObject::Create("a");
  GameObject& b = GameObject::Create("b");
  a.transform().SetLocalPosition({10, 0, 0});
  b.transform().SetLocalPosition({0, 20, 0});
  GameObject& child = GameObject::Create("child", &a);
  child.transform().SetLocalPosition({1, 1, 0});
  // Checks the link and the position computed through it. The reparenting calls below pass false,
  // which keeps the local (1,1,0), so the world position jumps with the parent: under b it is
  // (0,20,0) + (1,1,0) = (1,21,0).
  auto expectParent = [&](GameObject* parent, Vec3 world) {
    EXPECT_EQ(child.transform().parent(), parent ? &parent->transform() : nullptr);
    EXPECT_EQ(child.transform().position(), world);
  };
  expectParent(&a, {11, 1, 0});
  child.SetParent(&b, false);
  expectParent(&b, {1, 21, 0});
  child.SetParent(nullptr, false);
  expectParent(nullptr, {1, 1, 0});
  child.SetParent(&a, false);
  expectParent(&a, {11, 1, 0});
}

// One row of the stamp test: apply makes the change, and moves says whether the stamp must grow.
// other is a second object, left at the origin for the row that needs a parent.
struct StampCase {
  const char* change;
  void (*apply)(Transform& t, GameObject& other);
  bool moves;
};

void PrintTo(const StampCase& c, std::ostream* os) {
  *os << c.change;
}

class TransformStamps : public ::testing::TestWithParam<StampCase> {};

TEST_P(TransformStamps, GrowOnEveryChangeAndOnlyThen) {
  Engine engine;
  GameObject& other = GameObject::Create("other");
  GameObject& o = GameObject::Create("o");
  Transform& t = o.transform();
  // Some rows write this same vector again, so it has to be changed here and there together.
  t.SetLocalPosition({1, 2, 3});
  const std::uint64_t before = t.ChangeStamp();
  EXPECT_EQ(t.ChangeStamp(), before) << "reading again changes nothing";
  GetParam().apply(t, other);
  EXPECT_EQ(t.ChangeStamp() > before, GetParam().moves);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TransformStamps,
    ::testing::Values(
        StampCase{"nothing", [](Transform&, GameObject&) {}, false},
        StampCase{"the same value written",
                  [](Transform& t, GameObject&) {
                    // Equal to the position set before the stamp was read, so the setter has to
                    // notice that nothing changed.
                    t.SetLocalPosition({1, 2, 3});
                  },
                  false},
        StampCase{"position",
                  [](Transform& t, GameObject&) {
                    // Even a step of 0.001 counts; changes are not rounded away.
                    t.SetLocalPosition(t.localPosition() + Vec3{0, 0.001f, 0});
                  },
                  true},
        StampCase{"rotation", [](Transform& t, GameObject&) { t.SetRotationZ(30); }, true},
        StampCase{"scale",
                  [](Transform& t, GameObject&) {
                    t.SetLocalScale({0, 1, 1});
                  },
                  true},
        // Each set is a change, even one that puts the old value back.
        StampCase{"changed and changed back",
                  [](Transform& t, GameObject&) {
                    t.SetLocalPosition({5, 2, 3});
                    t.SetLocalPosition({1, 2, 3});
                  },
                  true},
        StampCase{"a pose put unstamped",
                  [](Transform& t, GameObject&) { t.SetPoseUnstamped(4, 5, 60); }, false},
        StampCase{"a new parent at the origin",
                  [](Transform& t, GameObject& other) { t.gameObject().SetParent(&other); }, true}),
    [](const auto& info) {
      std::string name = info.param.change;
      // GoogleTest allows only letters, digits and underscores in these names, so "a new parent at
      // the origin" becomes "anewparentattheorigin".
      std::erase(name, ' ');
      return name;
    });

}  // namespace

namespace {

struct LateSystem : EngineSystem {
  int beforeUpdates = 0;
  void BeforeUpdate() override { ++beforeUpdates; }
};

struct LateTweens : EngineSystem {
  int afterRoutines = 0;
  void AfterRoutines() override { ++afterRoutines; }
};

// Asks for two systems while the frame is already running its BeforeUpdate calls. GetSystem makes
// them on the spot, and their place in the order decides whether they still take part in this
// frame.
struct MakesTwoSystemsInFrame : EngineSystem {
  SystemPhase Phase() const override { return SystemPhase::SceneLoad; }
  void BeforeUpdate() override {
    Engine::Get().GetSystem<LateSystem>();  // sorts before this one: next frame
    Engine::Get().GetSystem<LateTweens>();  // a later phase: this frame
  }
};

TEST(Systems, MadeDuringAFrameJoinFromTheNextPhase) {
  Engine engine;
  engine.GetSystem<MakesTwoSystemsInFrame>();
  engine.Frame(0.02);
  LateSystem* late = engine.FindSystem<LateSystem>();
  ASSERT_NE(late, nullptr);
  // Made behind the point the pass had reached, so it misses the first frame and counts 1 only
  // after the second.
  EXPECT_EQ(late->beforeUpdates, 0);
  EXPECT_EQ(engine.FindSystem<LateTweens>()->afterRoutines, 1);
  engine.Frame(0.02);
  EXPECT_EQ(late->beforeUpdates, 1);
}

}  // namespace

namespace {

class KeepsItself : public Component {
 public:
  // Moves its own root out of the scene while the scene is still waking its roots. A walk by index
  // would then find the next root in the freed place and step over it.
  void Awake() override { DontDestroyOnLoad(gameObject()); }
};

TEST(Lifecycle, ARootMovedAwayDuringAttachDoesNotSkipTheNext) {
  calls.clear();
  Engine engine;
  auto scene = std::make_unique<Scene>("s");
  scene->CreateRoot("kept").AddComponent<KeepsItself>();
  scene->CreateRoot("next").AddComponent<Probe>("next");
  engine.AttachScene(std::move(scene));
  EXPECT_EQ(calls, (Calls{"next.Awake", "next.OnEnable"}));
}

}  // namespace

namespace {

TEST(Lifecycle, HandlesOutlivingTheEngineReadEmpty) {
  // Declared outside the inner block, so they are read after the engine and its objects are gone.
  // The answer must not come from the freed objects.
  Handle<GameObject> object;
  Handle<Transform> transform;
  {
    Engine engine;
    GameObject& o = GameObject::Create("o");
    object = o;
    transform = o.transform();
  }
  EXPECT_FALSE(object);
  EXPECT_FALSE(transform);
}

}  // namespace
