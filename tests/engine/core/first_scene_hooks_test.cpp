#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"

// The hooks run once per process; CTest gives each case a process of its
// own, and this file holds the only case of its program that loads a scene.
TEST(FirstSceneHooks, BeforeHooksRunOnceBeforeTheAfterHooks) {
  std::vector<std::string> order;
  Engine::RunAfterFirstSceneLoad([&] { order.push_back("after"); });
  Engine::RunBeforeFirstSceneLoad([&] { order.push_back("before"); });
  Engine engine;
  Engine::NotifySceneLoading();
  EXPECT_EQ(order, std::vector<std::string>{"before"});
  Scene& scene = engine.AttachScene(std::make_unique<Scene>("first"));
  engine.NotifySceneLoaded(scene);
  engine.NotifySceneLoaded(scene);
  Engine::NotifySceneLoading();
  EXPECT_EQ(order, (std::vector<std::string>{"before", "after"}));
  // Registered once the moment has passed: runs at once.
  Engine::RunBeforeFirstSceneLoad([&] { order.push_back("late"); });
  EXPECT_EQ(order.back(), "late");
}
