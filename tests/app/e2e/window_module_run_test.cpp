// The window module: a headless run needs none of the window's libraries;
// screenshots and the report's chart load the module, and a module that is
// missing or broken ends the run with one clear line, not a crash.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "tests/app/e2e/fishfling_run.h"

namespace fs = std::filesystem;

namespace {

const fs::path kExe = FISHFLING_EXE;

// The executable in runDir/bin, without the module beside it: a hard link
// where the file system allows one (a sanitizer build's executable is over
// 100 MB), else a copy.
fs::path CopiedExe(const fs::path& runDir) {
  const fs::path bin = runDir / "bin";
  fs::create_directories(bin);
  const fs::path exe = bin / "fishfling";
  fs::remove(exe);
  std::error_code linkError;
  fs::create_hard_link(kExe, exe, linkError);
  if (linkError) fs::copy_file(kExe, exe);
  return exe;
}

// A shared object that is not the module: the one this test's cos comes from.
fs::path SomeOtherSharedObject() {
  Dl_info info{};
  double (*cosine)(double) = std::cos;
  if (!dladdr(reinterpret_cast<void*>(cosine), &info) || !info.dli_fname) return {};
  return info.dli_fname;
}

TEST(WindowModuleRun, AHeadlessRunLinksNoneOfTheWindowsLibraries) {
  const fs::path run = FreshRunDir("window-module-libraries");
  // The loader lists what it would load, and exits.
  FishflingRun list = RunFishfling(run, {"--help"}, {{"LD_TRACE_LOADED_OBJECTS", "1"}});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_NE(list.out.find("libbox2d"), std::string::npos) << list.out;
  for (const char* library : {"libSDL2", "libfreetype", "libpng", "libX11", "libasound"})
    EXPECT_EQ(list.out.find(library), std::string::npos) << library << " in\n" << list.out;
}

TEST(WindowModuleRun, AHeadlessRunWithoutScreenshotsNeedsNoModule) {
  const fs::path run = FreshRunDir("window-module-not-needed");
  FishflingRun play = RunFishflingAt(CopiedExe(run), run, HeadlessArgs(run, {"--seconds", "1"}));
  EXPECT_EQ(play.exitCode, 0) << play.err;
}

struct BadModule {
  std::string name;
  std::string contents;  // "" copies another shared object; "-" leaves the file out
  std::string because;
};

void PrintTo(const BadModule& bad, std::ostream* out) {
  *out << bad.name;
}

class BadWindowModuleRun : public ::testing::TestWithParam<BadModule> {};

TEST_P(BadWindowModuleRun, ScreenshotsAndChartsEndWithOneLineNamingTheModule) {
  const BadModule& bad = GetParam();
  const fs::path run = FreshRunDir("window-module-" + bad.name);
  const fs::path exe = CopiedExe(run);
  const fs::path module = exe.parent_path() / "libfishfling-window.so";
  if (bad.contents.empty()) {
    const fs::path other = SomeOtherSharedObject();
    ASSERT_FALSE(other.empty());
    fs::copy_file(other, module);
  } else if (bad.contents != "-") {
    std::ofstream(module) << bad.contents;
  }

  // The stores the report reads, from a run that needs no module.
  ASSERT_EQ(RunFishflingAt(exe, run, HeadlessArgs(run, {"--seconds", "1"})).exitCode, 0);

  FishflingRun shots = RunFishflingAt(
      exe, run,
      HeadlessArgs(run, {"--seconds", "1", "--screenshot-dir", (run / "shots").string()}));
  EXPECT_EQ(shots.exitCode, 1) << shots.err;
  EXPECT_NE(shots.err.find("fishfling: the window module"), std::string::npos) << shots.err;
  EXPECT_NE(shots.err.find(bad.because), std::string::npos) << shots.err;
  EXPECT_FALSE(fs::exists(run / "shots" / "shot-00001.png"));

  FishflingRun report = RunFishflingAt(
      exe, run,
      {"report", "--data-dir", DataDir(run).string(), "--png", (run / "funnel.png").string()});
  EXPECT_EQ(report.exitCode, 1) << report.err;
  EXPECT_NE(
      report.err.find("cannot write " + (run / "funnel.png").string() + ": the window module"),
      std::string::npos)
      << report.err;
}

INSTANTIATE_TEST_SUITE_P(Modules, BadWindowModuleRun,
                         ::testing::Values(BadModule{"Missing", "-", "No such file"},
                                           BadModule{"NotAnObject", "not an ELF file\n",
                                                     "cannot be loaded"},
                                           BadModule{"AnotherLibrary", "", "is not this build's"}),
                         [](const auto& info) { return info.param.name; });

TEST(WindowModuleRun, TheReportDrawsItsChartThroughTheModule) {
  const fs::path run = FreshRunDir("window-module-chart");
  ASSERT_EQ(RunFishfling(run, HeadlessArgs(run, {"--seconds", "1"})).exitCode, 0);
  const fs::path png = run / "funnel.png";
  FishflingRun report =
      RunFishfling(run, {"report", "--data-dir", DataDir(run).string(), "--png", png.string()});
  EXPECT_EQ(report.exitCode, 0) << report.err;
  ASSERT_TRUE(fs::exists(png));
  std::ifstream file(png, std::ios::binary);
  char magic[4] = {};
  file.read(magic, 4);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

}  // namespace
