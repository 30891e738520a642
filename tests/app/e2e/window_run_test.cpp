// The executable in a window on a virtual display, with nobody playing: a
// --until-stage goal is met by the game's own state, as it is when the
// autoplayer plays. Skipped where Xvfb is not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/app/e2e/fishfling_run.h"
#include "tests/app/window/xvfb_display.h"

namespace fs = std::filesystem;

namespace {

// DISPLAY as it was before a test pointed it at its own display.
class KeptDisplayVariable {
 public:
  KeptDisplayVariable() {
    if (const char* d = std::getenv("DISPLAY")) saved_ = d;
  }
  ~KeptDisplayVariable() {
    if (saved_.empty())
      unsetenv("DISPLAY");
    else
      setenv("DISPLAY", saved_.c_str(), 1);
  }

 private:
  std::string saved_;
};

int PngCount(const fs::path& dir) {
  std::error_code ec;
  int n = 0;
  for (const auto& entry : fs::directory_iterator(dir, ec)) n += entry.path().extension() == ".png";
  return n;
}

TEST(WindowRun, UntilStageEndsAPlayersRunOnceTheStageIsCurrent) {
  if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  KeptDisplayVariable kept;
  XvfbDisplay display;
  if (!display.ok()) GTEST_SKIP() << "Xvfb did not start";
  const fs::path dir = FreshRunDir("window-until-stage");
  // Stage 0 is current once the game scene has loaded, a few seconds in. A
  // run that missed the goal would go on to its --seconds, a screenshot for
  // each of them.
  FishflingRun run =
      RunFishfling(dir,
                   {"--until-stage", "0", "--mute", "--seconds", "20", "--screenshot-every", "1",
                    "--data-dir", DataDir(dir).string()},
                   {{"SDL_AUDIODRIVER", "dummy"}, {"SDL_RENDER_DRIVER", "software"}});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_LT(PngCount(DataDir(dir) / "screenshots"), 10) << run.err;
}

}  // namespace
