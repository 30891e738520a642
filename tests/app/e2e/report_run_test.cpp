// `fishfling report` on the data directory of a real autoplay run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "engine/store/persistent_store.h"
#include "tests/app/e2e/fishfling_run.h"

namespace fs = std::filesystem;

namespace {

struct FunnelRow {
  int tries = 0;
  int clears = 0;
  int deaths = 0;
};

// The rows of the report's "Stage funnel" table, by stage number.
std::map<int, FunnelRow> Funnel(const std::string& report) {
  std::map<int, FunnelRow> rows;
  std::istringstream in(report);
  std::string line;
  while (std::getline(in, line) && line != "Stage funnel") {
  }
  static const std::regex row(R"(\s*(-?\d+)\s+(\d+)\s+(\d+)\s+(\d+)\s*)");
  std::smatch m;
  while (std::getline(in, line) && !line.empty()) {
    if (std::regex_match(line, m, row))
      rows[std::stoi(m[1])] = {std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
  }
  return rows;
}

// The autoplayer's tries per cleared stage, from its "stage N cleared (try K, ...)" lines.
std::map<int, int> TriesOfClearedStages(const std::string& progress) {
  std::map<int, int> tries;
  static const std::regex cleared(R"(autoplay: stage (\d+) cleared \(try (\d+),)");
  for (std::sregex_iterator it(progress.begin(), progress.end(), cleared), end; it != end; ++it)
    tries[std::stoi((*it)[1])] = std::stoi((*it)[2]);
  return tries;
}

}  // namespace

TEST(ReportRun, AfterAnAutoplayRunThroughStagesZeroToNineTheFunnelShowsEachTryAndClear) {
  constexpr int kStages = 10;
  fs::path dir = FreshRunDir("ReportFunnel");
  // --seconds only bounds a run that would never reach the stage.
  FishflingRun play = RunFishfling(
      dir, HeadlessArgs(dir, {"--until-stage", std::to_string(kStages), "--seconds", "300"}));
  ASSERT_EQ(play.exitCode, 0) << play.err;
  const std::map<int, int> tries = TriesOfClearedStages(play.out);
  ASSERT_EQ(tries.size(), static_cast<std::size_t>(kStages)) << play.out;

  FishflingRun report = RunFishfling(dir, {"report", "--data-dir", DataDir(dir).string()});
  ASSERT_EQ(report.exitCode, 0) << report.out << report.err;
  const std::map<int, FunnelRow> funnel = Funnel(report.out);
  int deaths = 0;
  for (int stage = 0; stage < kStages; ++stage) {
    SCOPED_TRACE(stage);
    ASSERT_TRUE(funnel.count(stage)) << report.out;
    ASSERT_TRUE(tries.count(stage)) << play.out;
    EXPECT_EQ(funnel.at(stage).tries, tries.at(stage)) << report.out;
    // A death takes a try that did not clear the stage.
    EXPECT_LE(funnel.at(stage).deaths, tries.at(stage) - 1) << report.out;
    deaths += funnel.at(stage).deaths;
    // Stage 0's clear is the first-launch report; each later one comes from
    // clearing the stage before it.
    EXPECT_EQ(funnel.at(stage).clears, 1) << report.out;
  }
  // Clearing stage 9 reaches stage 10.
  ASSERT_TRUE(funnel.count(kStages)) << report.out;
  EXPECT_EQ(funnel.at(kStages).clears, 1) << report.out;
  // Every death of the run is at its stage.
  PersistentStore::IntsRead progress = PersistentStore::ReadInts(DataDir(dir) / "prefs.sqlite");
  ASSERT_TRUE(progress.ok) << progress.error;
  EXPECT_EQ(deaths, progress.values["DEATHCOUNT"]) << report.out;
}

// A chart that cannot be written (a full disk) fails the report with one line
// naming the file and why, instead of saying it was written.
TEST(ReportRun, AChartOnAFullDiskEndsTheReportWithTheReason) {
  fs::path dir = FreshRunDir("ReportChartFullDisk");
  ASSERT_EQ(RunFishfling(dir, HeadlessArgs(dir, {"--seconds", "10"})).exitCode, 0);
  FishflingRun report =
      RunFishfling(dir, {"report", "--data-dir", DataDir(dir).string(), "--png", "/dev/full"});
  EXPECT_EQ(report.exitCode, 1) << report.out;
  EXPECT_EQ(CountLines(report.err, "report: cannot write /dev/full: No space left on device"), 1)
      << report.err;
  EXPECT_EQ(report.out.find("chart written"), std::string::npos) << report.out;
}
