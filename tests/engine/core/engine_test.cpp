/*
 * Checks the order in which an engine calls its systems and its components' per-frame methods.
 * Small systems and components append a word to one shared list as they are called, and tests
 * compare that list with the expected sequence after a frame. Systems are ordered by phase and
 * found by exact type; components are called in the order they woke, also when they are switched
 * on or off during the walk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace {

std::vector<std::string> order;

// Each phase gives a distinct type, which matters because systems are looked up by type. The entry
// written is the phase's number as text, and the test's name helper builds the same text.
template <SystemPhase P>
struct PhasedSystem : EngineSystem {
  SystemPhase Phase() const override { return P; }
  void BeforeUpdate() override { order.push_back(std::to_string(static_cast<int>(P))); }
};

using Loading = PhasedSystem<SystemPhase::SceneLoad>;
using Clock = PhasedSystem<SystemPhase::ServiceClock>;
using Pointer = PhasedSystem<SystemPhase::PointerInput>;
using Script = PhasedSystem<SystemPhase::InputScript>;

TEST(Systems, RunInPhaseOrderWhateverOrderTheyWereMadeIn) {
  order.clear();
  Engine engine;
  engine.GetSystem<Loading>();
  engine.GetSystem<Clock>();
  engine.GetSystem<Script>();
  engine.GetSystem<Pointer>();
  engine.Frame(0.02);
  auto name = [](SystemPhase p) { return std::to_string(static_cast<int>(p)); };
  EXPECT_EQ(order, (std::vector<std::string>{
                       name(SystemPhase::InputScript), name(SystemPhase::PointerInput),
                       name(SystemPhase::ServiceClock), name(SystemPhase::SceneLoad)}));
}

TEST(Systems, FoundByExactTypeInEachEngineOfItsOwn) {
  {
    // The inner scope destroys the first engine before the second is made, so a system found there
    // would have been carried over from it.
    Engine first;
    // FindSystem does not create what it looks for, while GetSystem makes the system on first use
    // and returns the same one afterwards.
    EXPECT_EQ(first.FindSystem<Clock>(), nullptr);
    Clock& clock = first.GetSystem<Clock>();
    EXPECT_EQ(first.FindSystem<Clock>(), &clock);
    EXPECT_EQ(&first.GetSystem<Clock>(), &clock);
    EXPECT_EQ(first.FindSystem<Pointer>(), nullptr);
  }
  Engine second;
  EXPECT_EQ(second.FindSystem<Clock>(), nullptr);
  Pointer& pointer = second.GetSystem<Pointer>();
  EXPECT_EQ(second.FindSystem<Pointer>(), &pointer);
  EXPECT_EQ(second.FindSystem<Clock>(), nullptr);
}

struct StepsOnly : EngineSystem {
  void FixedStep(float) override { order.push_back("steps.FixedStep"); }
};

// Takes FixedStep from its base and keeps its own hooks private.
class StepsAndEnds : public StepsOnly {
  // Private overrides can still be called through the base class, since access is checked against
  // the type the call is made through.
  SystemPhase Phase() const override { return SystemPhase::SceneLoad; }
  void EndOfFrame() override { order.push_back("ends.EndOfFrame"); }
  void OnComponentDestroyed(Component&) override { order.push_back("ends.Destroyed"); }
};

TEST(Systems, EachHookReachesTheSystemsThatDeclareIt) {
  order.clear();
  Engine engine;
  engine.GetSystem<StepsOnly>();
  engine.GetSystem<StepsAndEnds>();
  Destroy(GameObject::Create("o"));
  engine.Frame(0.02);
  // The two "steps.FixedStep" entries are one step seen by two systems, as StepsAndEnds inherits
  // the hook. The object destroyed before the frame is reported within it, after the fixed step
  // and before the end of the frame.
  EXPECT_EQ(order, (std::vector<std::string>{"steps.FixedStep", "steps.FixedStep", "ends.Destroyed",
                                             "ends.EndOfFrame"}));
}

class UpdatesOnly : public Component {
 public:
  explicit UpdatesOnly(std::string id) : id_(std::move(id)) {}
  void Update() override { order.push_back(id_ + ".Update"); }

 private:
  std::string id_;
};

class LateOnly : public Component {
 public:
  void LateUpdate() override { order.push_back("late.LateUpdate"); }
};

// It inherits LateUpdate and adds FixedUpdate, so it has to be called in both phases; hence
// "late.LateUpdate" appears twice in the expected frame.
class LateAndFixed : public LateOnly {
 public:
  void FixedUpdate() override { order.push_back("derived.FixedUpdate"); }
};

TEST(PerFrameCalls, OnlyOverridersAreCalledInTheOrderTheyWoke) {
  order.clear();
  Engine engine;
  GameObject& o = GameObject::Create("o");
  o.AddComponent<UpdatesOnly>("a");
  o.AddComponent<LateOnly>();
  o.AddComponent<LateAndFixed>();
  // It overrides nothing and sits between the others, so neither its presence nor its later
  // destruction may change the sequence.
  Component& plain = o.AddComponent<Component>();
  o.AddComponent<UpdatesOnly>("b");
  const std::vector<std::string> frame{"derived.FixedUpdate", "a.Update", "b.Update",
                                       "late.LateUpdate", "late.LateUpdate"};
  engine.Frame(0.02);  // Start comes after the first physics phase
  for (int i = 0; i < 3; ++i) {
    order.clear();
    engine.Frame(0.02);
    EXPECT_EQ(order, frame) << "frame " << i;
  }
  Destroy(plain);
  // This frame handles the destruction; its entries are dropped so that the next frame is judged
  // alone.
  engine.Frame(0.02);
  order.clear();
  engine.Frame(0.02);
  EXPECT_EQ(order, frame);
}

TEST(PerFrameCalls, ADisabledOverriderIsCalledAgainOnceEnabled) {
  order.clear();
  Engine engine;
  GameObject& o = GameObject::Create("o");
  auto& a = o.AddComponent<UpdatesOnly>("a");
  engine.Frame(0.02);
  a.SetEnabled(false);
  order.clear();
  engine.Frame(0.02);
  EXPECT_TRUE(order.empty());
  a.SetEnabled(true);
  engine.Frame(0.02);
  EXPECT_EQ(order, std::vector<std::string>{"a.Update"});
}

// Enables and disables other components from its own Update.
class Switcher : public Component {
 public:
  void Update() override {
    order.push_back("switch.Update");
    if (on) on->SetEnabled(true);
    if (off) off->SetEnabled(false);
  }
  Component* on = nullptr;
  Component* off = nullptr;
};

TEST(PerFrameCalls, ASwitchDuringTheWalkCountsForTheRestOfIt) {
  order.clear();
  Engine engine;
  GameObject& o = GameObject::Create("o");
  auto& before = o.AddComponent<UpdatesOnly>("before");
  auto& switcher = o.AddComponent<Switcher>();
  auto& later = o.AddComponent<UpdatesOnly>("later");
  auto& stopped = o.AddComponent<UpdatesOnly>("stopped");
  engine.Frame(0.02);
  // Both changes are set up between frames, and the next walk then meets them: the switcher
  // enables "later" and disables "stopped", which both come after it.
  later.SetEnabled(false);
  switcher.on = &later;
  switcher.off = &stopped;
  order.clear();
  engine.Frame(0.02);
  // "later" runs in the same frame because its turn had not come when it was enabled, and
  // "stopped" is skipped because it was disabled before its turn.
  EXPECT_EQ(order, (std::vector<std::string>{"before.Update", "switch.Update", "later.Update"}));
  switcher.on = &before;
  switcher.off = nullptr;
  before.SetEnabled(false);
  order.clear();
  engine.Frame(0.02);
  // "before" is enabled after its place in the walk has passed, so it misses this frame; "stopped"
  // is still disabled from the frame before.
  EXPECT_EQ(order, (std::vector<std::string>{"switch.Update", "later.Update"}));
  order.clear();
  engine.Frame(0.02);
  // Once enabled, "before" is back at its old place at the front and not at the end of the list.
  EXPECT_EQ(order, (std::vector<std::string>{"before.Update", "switch.Update", "later.Update"}));
}

}  // namespace
