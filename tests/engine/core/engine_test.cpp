#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace {

std::vector<std::string> order;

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
    Engine first;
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

}  // namespace
