// A run whose data directory holds no usable store at all: every store is
// moved aside with its one line and starts fresh, and the run ends well.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/app/e2e/fishfling_run.h"

namespace fs = std::filesystem;

namespace {

int MovedAsideCopies(const fs::path& dir, const std::string& name) {
  int copies = 0;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().starts_with(name + ".broken-")) ++copies;
  return copies;
}

}  // namespace

TEST(BrokenStoresRun, EveryUnusableStoreIsMovedAsideWithItsLineAndStartsFresh) {
  const fs::path dir = FreshRunDir("BrokenStoresRun");
  const fs::path data = DataDir(dir);
  fs::create_directories(data);
  const std::string garbage[] = {"prefs.sqlite", "stage_deaths.sqlite", "analytics.sqlite"};
  for (const std::string& name : garbage)
    std::ofstream(data / name) << "not a database, and long enough to be taken for one's header";
  fs::create_directories(data / "attribution.sqlite" / "inside");

  FishflingRun run = RunFishfling(dir, HeadlessArgs(dir, {"--seconds", "0.5"}));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const std::string name :
       {"prefs.sqlite", "stage_deaths.sqlite", "analytics.sqlite", "attribution.sqlite"}) {
    SCOPED_TRACE(name);
    const std::string path = (data / name).string();
    EXPECT_NE(run.err.find(path + " is not a usable store ("), std::string::npos) << run.err;
    EXPECT_EQ(MovedAsideCopies(data, name), 1);
    EXPECT_TRUE(fs::is_regular_file(data / name));
  }
}
