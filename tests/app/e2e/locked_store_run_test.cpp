// A headless run while another process (this test) holds the write lock of
// the prefs file: the game plays on, and the writes it could not commit stay
// in the store's journal for the next run. When that process has the store
// open too (it owns the journal), the writes it could not save end the run
// with one line and exit code 3; with the lock gone the same run ends 0.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <regex>

#include "engine/store/persistent_store.h"
#include "engine/store/store_journal.h"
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

/// This process owning the journal of a store file, as a store open here would.
class OtherProcessJournal {
 public:
  explicit OtherProcessJournal(const fs::path& store)
      : path_(StoreJournal::PathFor(store)),
        fd_(open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    held_ = fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  ~OtherProcessJournal() {
    if (fd_ >= 0) {
      unlink(path_.c_str());
      close(fd_);
    }
  }
  bool Held() const { return held_; }

 private:
  fs::path path_;
  int fd_;
  bool held_ = false;
};

std::vector<std::string> ShortRun(const fs::path& dir) {
  return HeadlessArgs(dir, {"--seconds", "10"});
}

}  // namespace

TEST(LockedStoreRun, PrefsLockedAndOpenElsewhereForTheWholeRunEndWithOneLineAndExitCode3) {
  const fs::path dir = FreshRunDir("LockedStoreRun");
  FishflingRun first = RunFishfling(dir, ShortRun(dir));
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(first.err.find("could not be saved"), std::string::npos) << first.err;
  const fs::path prefs = DataDir(dir) / "prefs.sqlite";
  const int stageBefore = PersistentStore(prefs).GetInt("STAGE", -1);

  FishflingRun locked;
  {
    OtherProcessJournal journal(prefs);
    ASSERT_TRUE(journal.Held());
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

TEST(LockedStoreRun, WritesOfARunWithItsPrefsLockedThroughoutAreMadeAtTheNextOpen) {
  const fs::path dir = FreshRunDir("LockedStoreJournalRun");
  FishflingRun first = RunFishfling(dir, ShortRun(dir));
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const fs::path prefs = DataDir(dir) / "prefs.sqlite";
  const PersistentStore::IntsRead before = PersistentStore::ReadInts(prefs);
  ASSERT_TRUE(before.ok) << before.error;

  FishflingRun locked;
  {
    OtherProcessLock lock(prefs);
    ASSERT_TRUE(lock.Held());
    locked = RunFishfling(dir, ShortRun(dir));
  }
  EXPECT_EQ(locked.exitCode, 0) << locked.err;
  EXPECT_EQ(locked.err.find("could not be saved"), std::string::npos) << locked.err;
  EXPECT_NE(locked.err.find("they stay in " + StoreJournal::PathFor(prefs).string()),
            std::string::npos)
      << locked.err;
  const PersistentStore::IntsRead kept = PersistentStore::ReadInts(prefs);
  ASSERT_TRUE(kept.ok) << kept.error;
  EXPECT_NE(kept.values, before.values) << "the locked run's writes are in its journal";
  {
    PersistentStore reopened(prefs);
    for (const auto& [key, value] : kept.values) EXPECT_EQ(reopened.GetInt(key), value) << key;
  }
  EXPECT_FALSE(fs::exists(StoreJournal::PathFor(prefs))) << "committed at the open, and removed";
}
