#pragma once
// The fixture of the game tests: an engine with the real game scene loaded
// on a test clock (frames of 1/60 s) and a captured log. The store is the
// in-memory one, empty when each test starts (testing/fresh_process_each_test.cpp
// is linked in): a test writes what the launch should find before it builds
// its world.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/autoplay/game_session.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/store/player_prefs.h"
#include "game/fish_controller.h"
#include "game/game_manager.h"
#include "game/player.h"
#include "game/stage_manager.h"

namespace game_test {

constexpr double kFrame = 1.0 / 60.0;

inline nlohmann::json GameSceneJson() {
  std::ifstream in(GameSession::DefaultScenePath());
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str());
}

/// The scene objects of a JSON scene, found by root and child names.
inline nlohmann::json* FindObjectJson(nlohmann::json& scene,
                                      std::initializer_list<std::string> path) {
  nlohmann::json* list = &scene["objects"];
  nlohmann::json* found = nullptr;
  for (const std::string& name : path) {
    found = nullptr;
    for (auto& o : *list)
      if (o.value("name", "") == name) found = &o;
    if (!found) return nullptr;
    list = &(*found)["children"];
  }
  return found;
}

/// Stages in the scene's regular stage set.
inline int RegularStageCount() {
  nlohmann::json scene = GameSceneJson();
  nlohmann::json* stages = FindObjectJson(scene, {"Stages"});
  return stages ? static_cast<int>((*stages)["children"].size()) : 0;
}

class GameWorld {
 public:
  /// edit may change the scene description before it is built.
  explicit GameWorld(const std::function<void(nlohmann::json&)>& edit = {}) {
    Debug::SetStderr(false);
    nlohmann::json scene = GameSceneJson();
    if (edit) edit(scene);
    std::string error;
    loaded = session.LoadText(scene.dump(), "game.json", error);
    EXPECT_TRUE(loaded) << error;
  }

  GameManager& gm() const { return *GameManager::inst; }
  FishController& controller() const { return *gm().fishController; }
  Player& player() const { return *gm().player; }
  GameObject& fish() const { return *gm().Fish; }
  RigidBody& fishBody() const { return *fish().GetComponent<RigidBody>(); }
  GameObject& stage(int i) const { return gm().StageParents->Child(i); }
  int stageCount() const { return gm().StageParents->ChildCount(); }
  Vec3 checkPoint(int i) const { return stage(i).GetComponent<StageManager>()->CheckPoint; }

  void Run(double seconds) { engine.RunFor(seconds, kFrame); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  /// Runs until the loading routine has placed the fish.
  void Load() {
    for (int i = 0; i < 120 && gm().IsLoading(); ++i) engine.Frame(kFrame);
  }

  Engine engine;
  CaptureLogSink log;
  GameSession session;
  bool loaded = false;
};

}  // namespace game_test
