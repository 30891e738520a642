#pragma once
// The real game scene loaded into a fresh engine on a test clock, run until
// its stages are in and the fish stands at the checkpoint.

#include <gtest/gtest.h>

#include <string>

#include "app/autoplay/game_session.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "game/game_manager.h"

struct LoadedGame {
  Engine engine;
  CaptureLogSink log;
  GameSession session;
  LoadedGame() {
    Debug::SetStderr(false);
    std::string error;
    EXPECT_TRUE(session.Load(GameSession::DefaultScenePath(), error)) << error;
    engine.NotifySceneLoaded(*session.scene());
    // Loading takes 0.9 s of real time; the stages' pop-in ends soon after.
    engine.RunFor(2.0, 1.0 / 60);
  }
  GameManager& gm() const { return *GameManager::inst; }
};
