/*
 * Checks who hears about the application being paused and resumed. Probes append their id and the
 * new state to a shared list, which each test clears first and then compares with the calls it
 * expects. Inactive objects, disabled components, repeated states and components added during the
 * call are covered.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace {

std::vector<std::string> seen;

class PauseProbe : public Component {
 public:
  explicit PauseProbe(std::string id) : id_(std::move(id)) {}
  void OnApplicationPause(bool paused) override {
    seen.push_back(id_ + (paused ? " paused" : " resumed"));
  }

 private:
  std::string id_;
};

using Seen = std::vector<std::string>;

}  // namespace

TEST(ApplicationPause, ReachesActiveEnabledComponentsOncePerChange) {
  seen.clear();
  Engine engine;
  GameObject::Create("active").AddComponent<PauseProbe>("active");
  GameObject& inactive = GameObject::Create("inactive");
  inactive.AddComponent<PauseProbe>("inactive");
  inactive.SetActive(false);
  GameObject::Create("disabled").AddComponent<PauseProbe>("disabled").SetEnabled(false);
  engine.Frame(0.02);

  engine.SetApplicationPaused(true);
  engine.SetApplicationPaused(true);  // no change: nobody is told again
  EXPECT_TRUE(engine.applicationPaused());
  engine.SetApplicationPaused(false);
  EXPECT_EQ(seen, (Seen{"active paused", "active resumed"}));
}

TEST(ApplicationPause, AComponentAddedByAHandlerIsNotToldInTheSameCall) {
  seen.clear();
  Engine engine;
  struct Spawner : Component {
    void OnApplicationPause(bool) override {
      seen.push_back("spawner");
      // This adds a component while the engine is handing out the call, so the walk has to cope
      // with a growing set and leave the newcomer out.
      GameObject::Create("late").AddComponent<PauseProbe>("late");
    }
  };
  GameObject::Create("spawner").AddComponent<Spawner>();
  engine.SetApplicationPaused(true);
  EXPECT_EQ(seen, Seen{"spawner"});
  engine.SetApplicationPaused(false);
  // The second call makes another "late" probe, which is again not told; the "late resumed" entry
  // comes from the probe made in the first call.
  EXPECT_EQ(seen, (Seen{"spawner", "spawner", "late resumed"}));
}
