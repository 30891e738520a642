/*
 * Follows a stage through its activations: it takes its checkpoint, grows from zero scale past
 * full size and settles, and passes the checkpoint to the GameManager as nextCheckPoint. Two tests
 * do this in a loaded GameWorld by switching a stage off and on. The last builds a stage in a bare
 * engine, where the report has to wait for a controller.
 */
#include <gtest/gtest.h>

#include "tests/game/game_world.h"

using game_test::GameWorld;

namespace {

TEST(StageManager, EveryActivationPopsInFromZeroAndReportsTheCheckpoint) {
  GameWorld w;
  w.Load();
  GameObject& stage = w.stage(1);
  StageManager& manager = *stage.GetComponent<StageManager>();
  const Vec3 authored = manager.scale;
  EXPECT_EQ(authored, (Vec3{1, 1, 1}));
  w.Run(0.5);
  EXPECT_EQ(stage.transform().localScale(), authored);

  stage.SetActive(false);
  // Clearing the old value ensures that the checkpoint seen below comes from this activation.
  w.gm().nextCheckPoint = Vec3{};
  stage.SetActive(true);
  EXPECT_EQ(stage.transform().localScale(), Vec3{});
  EXPECT_EQ(w.gm().nextCheckPoint, manager.CheckPoint);
  // At 0.3 s the growth is beyond full size, above 1.05; by 0.45 s it has settled at exactly the
  // authored scale.
  w.Run(0.3);
  EXPECT_GT(stage.transform().localScale().x, 1.05f);
  w.Run(0.15);
  EXPECT_NEAR(stage.transform().localScale().x, 1.0f, 1e-5);
}

TEST(StageManager, TheCheckpointIsTakenOnceAtTheFirstActivation) {
  GameWorld w;
  w.Load();
  GameObject& stage = w.stage(1);
  const Vec3 first = w.checkPoint(1);
  stage.SetActive(false);
  // The stage moves while inactive, so a checkpoint taken again on activation would be off by (5,
  // 5).
  stage.transform().SetLocalPosition(stage.transform().localPosition() + Vec3{5, 5, 0});
  stage.SetActive(true);
  EXPECT_EQ(w.checkPoint(1), first);
  EXPECT_EQ(w.gm().nextCheckPoint, first);
}

// A stage that wakes before the controller exists waits a physics step at a
// time and reports as soon as it does; deactivating it ends the wait.
TEST(StageManager, ReportsOnceTheControllerExists) {
  for (bool deactivated : {false, true}) {
    SCOPED_TRACE(deactivated ? "deactivated while waiting" : "active");
    Engine engine;
    GameObject& stage = GameObject::Create("Stage");
    stage.SetActive(false);
    GameObject& marker = GameObject::Create("CheckPoint", &stage);
    marker.transform().SetLocalPosition(Vec3{2, 3, 0});
    auto& manager = stage.AddComponent<StageManager>();
    manager.checkPointTransform = Handle<Transform>(marker.transform());
    stage.SetActive(true);
    EXPECT_EQ(manager.RunningRoutineCount(), 1);
    engine.RunFor(0.1);
    if (deactivated) stage.SetActive(false);
    GameObject& controller = GameObject::Create("GameManager");
    // The controller stays inactive and inst is set by hand, since the waiting stage needs only
    // the handle and the nextCheckPoint field.
    controller.SetActive(false);
    auto& gm = controller.AddComponent<GameManager>();
    GameManager::inst = Handle<GameManager>(gm);
    engine.RunFor(0.05);
    EXPECT_EQ(gm.nextCheckPoint, deactivated ? Vec3{} : (Vec3{2, 3, 0}));
    // The routine is gone in both cases, ended either by its report or by the deactivation.
    EXPECT_EQ(manager.RunningRoutineCount(), 0);
  }
}

}  // namespace
