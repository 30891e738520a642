#include "app/report/stage_death_watch.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/autoplay/game_session.h"
#include "app/report/stage_death_log.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "game/game_manager.h"
#include "testing/temp_dir.h"

namespace {

// The game scene on a test clock with the watch and a death log in a temp folder.
struct WatchedGame {
  TempDir dir;
  Engine engine;
  CaptureLogSink log;
  GameSession session;
  WatchedGame() {
    Debug::SetStderr(false);
    StageDeathLog::Open(dir.Path());
    std::string error;
    EXPECT_TRUE(session.Load(GameSession::DefaultScenePath(), error)) << error;
    engine.NotifySceneLoaded(*session.scene());
    engine.GetSystem<StageDeathWatch>();
    engine.RunFor(2.0, 1.0 / 60);
  }
  ~WatchedGame() { StageDeathLog::Close(); }
  GameManager& gm() const { return *GameManager::inst; }
  std::map<int, int> Logged() {
    StageDeathLog::Close();
    StageDeathLog::ReadResult read = StageDeathLog::Read(dir / StageDeathLog::FileName);
    EXPECT_TRUE(read.ok) << read.error;
    return read.deaths;
  }
};

}  // namespace

TEST(StageDeathWatch, LogsEachRegularDeathAtItsStageNumberAndNoHiddenOneNorAReset) {
  WatchedGame game;
  GameManager& gm = game.gm();
  ASSERT_EQ(gm.DeathCount, 0);
  gm.StageEvent = 4;
  gm.PlayerDeath();
  game.engine.Frame(1.0 / 60);
  // Two deaths within one frame are two deaths.
  gm.StageEvent = 5;
  gm.DeathCountUp();
  gm.DeathCountUp();
  game.engine.Frame(1.0 / 60);
  gm.isHell = true;
  gm.DeathCountUp();
  game.engine.Frame(1.0 / 60);
  gm.isHell = false;
  // The run's reset sets the count to 0; the next death is one more.
  gm.ResetStage();
  game.engine.Frame(1.0 / 60);
  gm.DeathCountUp();
  game.engine.Frame(1.0 / 60);
  EXPECT_EQ(game.Logged(), (std::map<int, int>{{4, 1}, {5, 3}}));
}
