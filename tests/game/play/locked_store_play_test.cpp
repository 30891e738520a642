// The game played by the autoplayer while another connection holds the prefs
// file's write lock for the first 10 s: it plays exactly as with a free store,
// frame for frame, with one error line, and every value is in the file once
// the lock has gone.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "app/autoplay/autoplayer.h"
#include "app/autoplay/game_session.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/store/persistent_store.h"
#include "engine/store/player_prefs.h"
#include "engine/store/store_worker.h"
#include "game/game_manager.h"
#include "testing/temp_dir.h"

namespace {

constexpr double kPlayFrame = 1.0 / 60.0;
constexpr int kLockedFrames = 600;  // 10 s of game time

struct Outcome {
  std::int64_t frames = 0;
  int stage = -1, jumps = 0, deaths = 0;
};

/// Autoplays to stage 3 on the prefs file at path; while lockFor > 0 frames
/// have not passed, a second connection holds the file's write lock.
Outcome PlayToStageThree(const std::filesystem::path& path, int lockFor) {
  PlayerPrefs::Open(path);
  sqlite3* other = nullptr;
  sqlite3_open(path.c_str(), &other);
  sqlite3_busy_timeout(other, 10000);  // the store's worker may hold the lock for a moment
  if (lockFor > 0) {
    EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO kv VALUES ('other', 1)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
  }
  Outcome outcome;
  {
    Engine engine;
    AutoplayOptions options;
    options.untilStage = 3;
    options.print = [](std::string_view) {};
    std::string error;
    EXPECT_TRUE(InstallAutoplayer(options, error)) << error;
    GameSession session;
    EXPECT_TRUE(session.Load(GameSession::DefaultScenePath(), error)) << error;
    while (outcome.frames < 60 * 300 && !AutoplayFinished()) {
      if (outcome.frames == lockFor) sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
      engine.Frame(kPlayFrame);
      ++outcome.frames;
    }
    outcome.stage = GameManager::inst->CurrentStage;
    outcome.jumps = GameManager::inst->JumpCount;
    outcome.deaths = GameManager::inst->DeathCount;
  }
  sqlite3_close(other);
  StoreWorker::WaitIdle();
  PlayerPrefs::Close();
  return outcome;
}

}  // namespace

TEST(LockedStorePlay, TheGamePlaysOnAsWithAFreeStoreAndEveryValueIsSaved) {
  Debug::SetStderr(false);
  TempDir dir;
  const Outcome free = PlayToStageThree(dir / "free.sqlite", 0);
  ASSERT_EQ(free.stage, 3);
  ASSERT_GT(free.frames, kLockedFrames) << "the lock must outlast part of the run";

  CaptureLogSink log;
  const Outcome locked = PlayToStageThree(dir / "locked.sqlite", kLockedFrames);
  EXPECT_EQ(locked.frames, free.frames);
  EXPECT_EQ(locked.stage, free.stage);
  EXPECT_EQ(locked.jumps, free.jumps);
  EXPECT_EQ(locked.deaths, free.deaths);
  int errors = 0;
  for (const auto& line : log.Lines()) errors += line.severity == LogSeverity::Error;
  EXPECT_EQ(errors, 1) << ::testing::PrintToString(log.Texts());

  for (const char* key : {"STAGE", "EVENTSTAGE", "JUMPCOUNT", "DEATHCOUNT"}) {
    EXPECT_EQ(PersistentStore(dir / "locked.sqlite").GetInt(key),
              PersistentStore(dir / "free.sqlite").GetInt(key))
        << key;
  }
  EXPECT_EQ(PersistentStore(dir / "locked.sqlite").GetInt("STAGE"), 3);
}
