// A store in a folder that cannot be written: its values are still read, and
// writes are kept in memory with one error line.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/log/log.h"
#include "engine/store/persistent_store.h"
#include "testing/file_permissions_enforced.h"
#include "testing/temp_dir.h"

TEST(ReadOnlyStore, ProgressInAReadOnlyFolderIsReadAndWritesAreKept) {
  namespace fs = std::filesystem;
  TempDir dir;
  const auto folder = dir / "data";
  const auto path = folder / "prefs.db";
  {
    PersistentStore store(path);
    store.SetInt("STAGE", 6);
    store.SetString("name", "fish");
  }  // closed cleanly: no "-wal" or "-shm" file is left
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  CaptureLogSink log;
  // Root may write any folder: not on this thread.
  ASSERT_TRUE(RunWithFilePermissionsEnforced([&] {
    PersistentStore store(path);
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_EQ(store.GetInt("STAGE"), 6);
    EXPECT_EQ(store.GetString("name"), "fish");
    EXPECT_TRUE(store.SetInt("STAGE", 7));
    EXPECT_TRUE(store.SetInt("JUMPCOUNT", 3));
    EXPECT_EQ(store.GetInt("STAGE"), 7) << "kept writes are read back";
    int errors = 0;
    for (const auto& line : log.Lines()) errors += line.severity == LogSeverity::Error;
    EXPECT_EQ(errors, 1) << ::testing::PrintToString(log.Texts());
  }));
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(PersistentStore(path).GetInt("STAGE"), 6) << "the file was never changed";
}
