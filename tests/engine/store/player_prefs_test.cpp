/*
 * Exercises PlayerPrefs, whose static calls all work on one store shared by the process: values
 * live in memory until Open puts a file behind them, and Close goes back to an empty memory store.
 * Because that state outlives a test, each test closes it before it ends, and the first one relies
 * on starting with no file open. The threaded test checks that calls made from several threads at
 * once lose no write.
 */
#include "engine/store/player_prefs.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "testing/temp_dir.h"

TEST(PlayerPrefs, WorksInMemoryUntilAFileIsOpened) {
  EXPECT_FALSE(PlayerPrefs::IsPersistent());
  EXPECT_EQ(PlayerPrefs::GetInt("STAGE"), 0);
  PlayerPrefs::SetInt("STAGE", 4);
  PlayerPrefs::SetString("name", "fish");
  EXPECT_EQ(PlayerPrefs::GetInt("STAGE"), 4);
  EXPECT_TRUE(PlayerPrefs::HasKey("name"));
  PlayerPrefs::Close();
  EXPECT_FALSE(PlayerPrefs::HasKey("STAGE")) << "closing drops the memory values";
}

TEST(PlayerPrefs, OpenedFileKeepsValuesAcrossClose) {
  TempDir dir;
  const auto path = dir / "data" / "prefs.db";
  PlayerPrefs::SetInt("STAGE", 9);  // memory only: not carried into the file
  PlayerPrefs::Open(path);
  EXPECT_TRUE(PlayerPrefs::IsPersistent());
  EXPECT_FALSE(PlayerPrefs::HasKey("STAGE"));
  PlayerPrefs::SetInt("STAGE", 3);
  PlayerPrefs::SetString("Brindlo_FreezeAds_TimeStamp", "stamp");
  PlayerPrefs::Save();
  PlayerPrefs::Close();
  // Close leaves an empty memory store, so the default comes back: neither the 9 set before Open
  // nor the 3 in the file.
  EXPECT_EQ(PlayerPrefs::GetInt("STAGE", -1), -1);

  PlayerPrefs::Open(path);
  EXPECT_EQ(PlayerPrefs::GetInt("STAGE"), 3);
  EXPECT_EQ(PlayerPrefs::GetString("Brindlo_FreezeAds_TimeStamp"), "stamp");
  PlayerPrefs::DeleteKey("STAGE");
  EXPECT_FALSE(PlayerPrefs::HasKey("STAGE"));
  PlayerPrefs::DeleteAll();
  EXPECT_EQ(PlayerPrefs::GetString("Brindlo_FreezeAds_TimeStamp", "none"), "none");
  PlayerPrefs::Close();
}

TEST(PlayerPrefs, OpeningAnotherFileSwitchesStores) {
  TempDir dir;
  PlayerPrefs::Open(dir / "a.db");
  PlayerPrefs::SetInt("k", 1);
  // There is no Close in between: Open itself has to leave a.db, whose 1 must be there when it is
  // opened again.
  PlayerPrefs::Open(dir / "b.db");
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 0);
  PlayerPrefs::SetInt("k", 2);
  PlayerPrefs::Open(dir / "a.db");
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
  PlayerPrefs::Close();
}

TEST(PlayerPrefsThreads, ConcurrentCallersEachKeepTheirWrites) {
  TempDir dir;
  PlayerPrefs::Open(dir / "prefs.db");
  constexpr int kThreads = 6, kWrites = 100;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      const std::string key = std::string("thread") + std::to_string(t);
      for (int i = 1; i <= kWrites; ++i) {
        PlayerPrefs::SetInt(key, i);
        PlayerPrefs::SetString(key + "-text", std::to_string(i));
        // Only this thread writes its keys, so any other value read back means a lost or mixed-up
        // write. The flag is kept in the store and checked after the join.
        if (PlayerPrefs::GetInt(key) != i) PlayerPrefs::SetInt("mismatch", 1);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_FALSE(PlayerPrefs::HasKey("mismatch"));
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(PlayerPrefs::GetInt(std::string("thread") + std::to_string(t)), kWrites);
    EXPECT_EQ(PlayerPrefs::GetString(std::string("thread") + std::to_string(t) + "-text"), "100");
  }
  PlayerPrefs::Close();
}
