// Long headless runs of the real executable: the autoplayer's regular route
// over 1000 s of play (scripts/soak runs it for 3000 s), and its hell route
// to the hell ending.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

#include "engine/store/player_prefs.h"
#include "tests/app/e2e/fishfling_run.h"

namespace fs = std::filesystem;

namespace {

// "death on stage N (try 0)": the fish died on a stage it had just reached
// before it was flung there.
std::string DeathsRightAfterAClear(const std::string& progress) {
  static const std::regex death(R"(autoplay: death on (hell )?stage \d+ \(try 0\))");
  std::string found;
  for (std::sregex_iterator it(progress.begin(), progress.end(), death), end; it != end; ++it)
    found += it->str() + "\n";
  return found;
}

int Lines(const std::string& progress, const std::string& part) {
  int n = 0;
  for (std::size_t at = progress.find(part); at != std::string::npos;
       at = progress.find(part, at + 1))
    ++n;
  return n;
}

TEST(HeadlessPlay, AThousandSecondsWithoutADeathRightAfterAClear) {
  fs::path dir = FreshRunDir("HeadlessSoak");
  FishflingRun run = RunFishfling(dir, HeadlessArgs(dir, {"--seconds", "1000", "--mute"}));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_GT(Lines(run.out, " cleared (try "), 100);
  EXPECT_GE(Lines(run.out, "run restarted at stage 0"), 2);
  EXPECT_EQ(DeathsRightAfterAClear(run.out), "");
}

// Only the autoplayer's lines: what was cleared and lost, when.
std::string Progress(const std::string& out) {
  std::string lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("autoplay: ", 0) == 0) lines += line + "\n";
  return lines;
}

TEST(HeadlessPlay, ScreenshotsLeaveThePlayAsItIs) {
  fs::path plain = FreshRunDir("HeadlessPlain"), shot = FreshRunDir("HeadlessShot");
  FishflingRun without = RunFishfling(plain, HeadlessArgs(plain, {"--seconds", "30", "--mute"}));
  FishflingRun with = RunFishfling(
      shot, HeadlessArgs(shot, {"--seconds", "30", "--mute", "--screenshot-dir",
                                (shot / "shots").string(), "--screenshot-every", "10"}));
  ASSERT_EQ(without.exitCode, 0) << without.err;
  ASSERT_EQ(with.exitCode, 0) << with.err;
  EXPECT_GE(Lines(without.out, " cleared (try "), 5);
  EXPECT_EQ(Progress(with.out), Progress(without.out));
  EXPECT_EQ(std::distance(fs::directory_iterator(shot / "shots"), fs::directory_iterator()), 3);
}

std::string FileText(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The splash's load of the game scene ends on the same frame however long the
// frames before took: screenshots every second (slow frames while the game
// scene is built) move neither the first fling nor any line.
TEST(HeadlessPlay, TheStartPlaysFrameForFrameTheSameWithScreenshotsEverySecond) {
  fs::path plain = FreshRunDir("HeadlessStartPlain"), shot = FreshRunDir("HeadlessStartShot");
  FishflingRun without = RunFishfling(
      plain,
      HeadlessArgs(plain, {"--seconds", "5", "--mute", "--record", (plain / "play.rec").string()}));
  FishflingRun with = RunFishfling(
      shot, HeadlessArgs(
                shot, {"--seconds", "5", "--mute", "--record", (shot / "play.rec").string(),
                       "--screenshot-dir", (shot / "shots").string(), "--screenshot-every", "1"}));
  ASSERT_EQ(without.exitCode, 0) << without.err;
  ASSERT_EQ(with.exitCode, 0) << with.err;
  const std::string recorded = FileText(plain / "play.rec");
  EXPECT_NE(recorded.find(" press "), std::string::npos) << recorded;
  EXPECT_EQ(FileText(shot / "play.rec"), recorded);
  EXPECT_EQ(with.out, without.out);
}

// In the background the game stands still, as in a window: 5 s of --pause-at
// add nothing to 3.5 s of play, where a press comes at 3.4 s.
TEST(HeadlessPlay, TheBackgroundTakesNoFramesOfPlay) {
  fs::path plain = FreshRunDir("BackgroundPlain"), paused = FreshRunDir("BackgroundPaused");
  FishflingRun without = RunFishfling(
      plain, HeadlessArgs(plain, {"--seconds", "3.5", "--record", (plain / "play.rec").string()}));
  FishflingRun with = RunFishfling(
      paused, HeadlessArgs(paused, {"--seconds", "8.5", "--pause-at", "1", "--pause-seconds", "5",
                                    "--record", (paused / "play.rec").string()}));
  ASSERT_EQ(without.exitCode, 0) << without.err;
  ASSERT_EQ(with.exitCode, 0) << with.err;
  const std::string recorded = FileText(plain / "play.rec");
  EXPECT_NE(recorded.find(" press "), std::string::npos) << recorded;
  EXPECT_EQ(FileText(paused / "play.rec"), recorded);
  EXPECT_EQ(with.out, without.out);
}

TEST(HeadlessPlay, TheHellRouteEndsWithNoAdsInTheStore) {
  fs::path dir = FreshRunDir("HeadlessHell");
  FishflingRun run = RunFishfling(dir, HeadlessArgs(dir, {"--route", "hell", "--mute"}));
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(Lines(run.out, "autoplay: entered hell at hell stage 0"), 1) << run.out;
  EXPECT_EQ(Lines(run.out, "autoplay: hell ending reached"), 1) << run.out;
  EXPECT_EQ(DeathsRightAfterAClear(run.out), "");
  PlayerPrefs::Open(DataDir(dir) / "prefs.sqlite");
  EXPECT_EQ(PlayerPrefs::GetInt("NOADS"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("ENTERHELL"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("STAGE"), 0);
  PlayerPrefs::Close();
}

// A stage the scene does not have is named at once; the run does not play its
// 600 s first to find that it never came.
TEST(HeadlessPlay, AStagePastTheLastOneEndsTheRunBeforeItPlays) {
  fs::path dir = FreshRunDir("HeadlessNoSuchStage");
  FishflingRun run = RunFishfling(dir, HeadlessArgs(dir, {"--until-stage", "32"}));
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(CountLines(run.err,
                       "fishfling: --until-stage 32: there is no such stage (the stages are 0 to "
                       "31)"),
            1)
      << run.err;
  EXPECT_EQ(Lines(run.out, "autoplay:"), 0) << run.out;
}

}  // namespace
