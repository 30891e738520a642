// Ctrl-C, SIGTERM and SIGHUP stop a run as its end does: promptly, with one line, the
// stores closed (no journal left behind, the progress kept) and the exit code
// a shell gives a process ended by the signal. The signal is sent once the run
// has printed a given line, so it always lands in the middle of the play (a
// run that missed it would play its 3000 s to the end and exit 0).
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "testing/store_file_value.h"
#include "tests/app/e2e/fishfling_run.h"

namespace fs = std::filesystem;

namespace {

struct StopCase {
  std::string name;
  std::vector<std::string> command;  // before the headless flags
  std::string sendAfter;             // the start of the line after which the signal goes
  int signal;
  std::string line;
  int exitCode;
};

void PrintTo(const StopCase& c, std::ostream* out) {
  *out << c.name;
}

class StopSignalRun : public testing::TestWithParam<StopCase> {};

TEST_P(StopSignalRun, StopsWithOneLineTheStoresClosedAndTheSignalsExitCode) {
  const StopCase& c = GetParam();
  const fs::path dir = FreshRunDir("stop-signal-" + c.name);
  std::vector<std::string> args = c.command;
  for (const char* a : {"--headless", "--seconds", "3000", "--data-dir"}) args.push_back(a);
  args.push_back(DataDir(dir).string());
  FishflingRun run = RunFishflingSignalled(dir, args, c.sendAfter, c.signal);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_EQ(CountLines(run.err, c.line), 1) << run.err;
  for (const fs::directory_entry& file : fs::directory_iterator(DataDir(dir))) {
    EXPECT_EQ(file.path().string().find("-queued"), std::string::npos)
        << file.path() << " left behind";
  }
  // The game's progress: it had cleared stage 0 when the signal came.
  if (c.command.empty()) {
    EXPECT_GE(ValueInStoreFile(DataDir(dir) / "prefs.sqlite", "STAGE"), 1) << run.out;
  }
}

const std::string kStopped = "fishfling: stopped by ";
const std::string kClosed = "; progress and the stores are closed";

INSTANTIATE_TEST_SUITE_P(
    Signals, StopSignalRun,
    testing::Values(StopCase{"GameCtrlC",
                             {},
                             "autoplay: stage 0 cleared",
                             SIGINT,
                             kStopped + "SIGINT (Ctrl-C)" + kClosed,
                             130},
                    StopCase{"GameTerm",
                             {},
                             "autoplay: stage 0 cleared",
                             SIGTERM,
                             kStopped + "SIGTERM" + kClosed,
                             143},
                    StopCase{"GameHangUp",
                             {},
                             "autoplay: stage 0 cleared",
                             SIGHUP,
                             kStopped + "SIGHUP (its terminal closed)" + kClosed,
                             129},
                    StopCase{"SdkTestTerm",
                             {"sdk-test", "--press", "Ads_ShowRV,Show_Review"},
                             "sdk-test: press",
                             SIGTERM,
                             kStopped + "SIGTERM" + kClosed,
                             143}),
    [](const testing::TestParamInfo<StopCase>& info) { return info.param.name; });

TEST(StopSignalRun, ValidateStopsAfterTheStageItIsOn) {
  const fs::path dir = FreshRunDir("stop-signal-validate");
  FishflingRun run =
      RunFishflingSignalled(dir, {"validate", "--grid", "0"}, "validate: stage 0", SIGINT);
  EXPECT_EQ(run.exitCode, 130) << run.err;
  EXPECT_EQ(CountLines(run.err, kStopped + "SIGINT (Ctrl-C)" + kClosed), 1) << run.err;
  EXPECT_EQ(run.out.find("stages cleared"), std::string::npos) << run.out;
}

}  // namespace
