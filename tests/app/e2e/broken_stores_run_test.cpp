// A run whose data directory holds no usable store at all: every store is
// moved aside with its one line and starts fresh, and the run ends well. A
// run of one frame uses, and so opens, none of them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "tests/app/e2e/fishfling_run.h"

namespace fs = std::filesystem;

namespace {

// The full store name is part of the prefix, so copies of one store are not counted for another.
int MovedAsideCopies(const fs::path& dir, const std::string& name) {
  int copies = 0;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().starts_with(name + ".broken-")) ++copies;
  return copies;
}

// Stream buffer iterators do not skip white space, so the result can be compared byte for byte.
std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(BrokenStoresRun, EveryUnusableStoreIsMovedAsideWithItsLineAndStartsFresh) {
  const fs::path dir = FreshRunDir("BrokenStoresRun");
  const fs::path data = DataDir(dir);
  fs::create_directories(data);
  const std::string garbage[] = {"prefs.sqlite", "stage_deaths.sqlite", "analytics.sqlite"};
  // The text must not be empty, because SQLite takes a zero-length file for a new database. Each
  // temporary stream closes at the end of its statement, so the bytes are written before the child
  // starts.
  for (const std::string& name : garbage)
    std::ofstream(data / name) << "not a database, and long enough to be taken for one's header";
  // A directory that is not empty stands in the fourth store's place: it cannot be opened as a
  // database, nor deleted like a plain file.
  fs::create_directories(data / "attribution.sqlite" / "inside");

  FishflingRun run = RunFishfling(dir, HeadlessArgs(dir, {"--seconds", "0.5"}));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const std::string name :
       {"prefs.sqlite", "stage_deaths.sqlite", "analytics.sqlite", "attribution.sqlite"}) {
    SCOPED_TRACE(name);
    const std::string path = (data / name).string();
    EXPECT_NE(run.err.find(path + " is not a usable store ("), std::string::npos) << run.err;
    // Exactly one copy: the old content is kept, and the fresh store is not itself moved aside
    // later in the run.
    EXPECT_EQ(MovedAsideCopies(data, name), 1);
    // For attribution.sqlite this also tells the new store from the directory that stood there
    // before.
    EXPECT_TRUE(fs::is_regular_file(data / name));
  }
}

TEST(BrokenStoresRun, ARunOfOneFrameLeavesEveryStoreItNeverUsedAsItWas) {
  const fs::path dir = FreshRunDir("OneFrameBrokenStoresRun");
  const fs::path data = DataDir(dir);
  fs::create_directories(data);
  const std::string garbage = "not a database, and long enough to be taken for one's header";
  const std::string stores[] = {"prefs.sqlite", "stage_deaths.sqlite", "analytics.sqlite",
                                "attribution.sqlite"};
  for (const std::string& name : stores) std::ofstream(data / name) << garbage;

  FishflingRun run = RunFishfling(dir, HeadlessArgs(dir, {"--seconds", "0.01"}));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::map<std::string, int> files;
  for (const auto& entry : fs::directory_iterator(data)) ++files[entry.path().filename().string()];
  for (const std::string& name : stores) {
    SCOPED_TRACE(name);
    // Not even the path may appear in the log, so a complaint in other words than the usual line
    // fails too.
    EXPECT_EQ(run.err.find((data / name).string()), std::string::npos) << run.err;
    EXPECT_EQ(FileBytes(data / name), garbage);
    EXPECT_EQ(MovedAsideCopies(data, name), 0);
    // SQLite creates these side files when it opens a database in WAL mode, so either one would
    // betray an opened store even with its main file unchanged.
    EXPECT_EQ(files.count(name + "-wal") + files.count(name + "-shm"), 0u);
  }
}
