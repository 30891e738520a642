// A headless run while another process (this test) holds the write lock of
// the prefs file: the game plays on, but the writes it could not save end the
// run with one line and exit code 3; with the lock gone the same run ends 0.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <regex>

#include "engine/store/persistent_store.h"
#include "tests/app/e2e/fishfling_run.h"

namespace fs = std::filesystem;

namespace {

/// This process's connection holding the write lock of a store file.
class OtherProcessLock {
 public:
  explicit OtherProcessLock(const fs::path& path) {
    sqlite3_open(path.c_str(), &db_);
    held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~OtherProcessLock() {
    if (held_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }
  bool Held() const { return held_; }

 private:
  sqlite3* db_ = nullptr;
  bool held_ = false;
};

std::vector<std::string> ShortRun(const fs::path& dir) {
  return HeadlessArgs(dir, {"--seconds", "10"});
}

}  // namespace

TEST(LockedStoreRun, PrefsLockedForTheWholeRunEndWithOneLineAndExitCode3) {
  const fs::path dir = FreshRunDir("LockedStoreRun");
  FishflingRun first = RunFishfling(dir, ShortRun(dir));
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(first.err.find("could not be saved"), std::string::npos) << first.err;
  const fs::path prefs = DataDir(dir) / "prefs.sqlite";
  const int stageBefore = PersistentStore(prefs).GetInt("STAGE", -1);

  FishflingRun locked;
  {
    OtherProcessLock lock(prefs);
    ASSERT_TRUE(lock.Held());
    locked = RunFishfling(dir, ShortRun(dir));
  }
  EXPECT_EQ(locked.exitCode, 3) << locked.err;
  EXPECT_NE(locked.err.find(prefs.string() + " is still locked at close"), std::string::npos)
      << locked.err;
  static const std::regex lostLine(
      R"((^|\n)fishfling: [1-9]\d* store writes could not be saved [^\n]*\n$)");
  EXPECT_TRUE(std::regex_search(locked.err, lostLine)) << "the last line says so:\n" << locked.err;
  EXPECT_EQ(PersistentStore(prefs).GetInt("STAGE", -1), stageBefore);

  FishflingRun free = RunFishfling(dir, ShortRun(dir));
  EXPECT_EQ(free.exitCode, 0) << free.err;
  EXPECT_EQ(free.err.find("could not be saved"), std::string::npos) << free.err;
}
