#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

const char* kLogLevels[] = {"none", "error", "warning", "info", "debug"};

bool IsLogLevel(std::string level) {
  for (char& c : level) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* known : kLogLevels)
    if (level == known) return true;
  return false;
}

void AddCommonFlags(CLI::App& app, AppOptions& o) {
  app.add_option("--data-dir", o.dataDir, "where progress and the local service stores live");
  app.add_option("--log-level", o.logLevel, "SDK log level: None, Error, Warning, Info or Debug")
      ->check([](const std::string& v) {
        return IsLogLevel(v) ? "" : "unknown log level '" + v + "'";
      });
  app.add_option("--seed", o.seed, "seed of the game's randomness");
  app.add_option("--seconds", o.seconds,
                 "stop after N seconds of real time (simulated when headless)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--until-stage", o.untilStage, "stop once stage N is current")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--screenshot-dir", o.screenshotDir, "write PNG screenshots into DIR");
  app.add_option("--screenshot-every", o.screenshotEvery, "seconds between screenshots")
      ->check(CLI::PositiveNumber);
  app.add_option("--device", o.deviceFile, "the simulated phone (a device profile)")
      ->check(CLI::ExistingFile);
  app.add_option("--vendors", o.vendorsFile, "the simulated vendor services (a vendor profile)")
      ->check(CLI::ExistingFile);
  app.add_option("--keys", o.keysFile, "file with the vendor credentials")
      ->check(CLI::ExistingFile);
}

}  // namespace

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return (std::filesystem::path(xdg) / "fishfling").string();
  const char* home = std::getenv("HOME");
  return (std::filesystem::path(home && *home ? home : ".") / ".local/share/fishfling").string();
}

ParsedOptions ParseOptions(int argc, char** argv) {
  AppOptions o;
  CLI::App app{"fishfling: fling a floppy fish through the stages", "fishfling"};
  app.set_help_all_flag("--help-all", "all flags of every command");
  AddCommonFlags(app, o);
  app.add_flag("--headless", o.headless, "no window: the autoplayer plays on a fixed clock");
  app.add_flag("--autoplay", o.autoplay, "the autoplayer plays (default when headless)");
  app.add_flag("--mute", o.mute, "no sound");
  app.add_option("--record", o.recordFile, "record the pointer input of this run to FILE");
  app.add_option("--replay", o.replayFile, "replay a recorded run")->check(CLI::ExistingFile);
  app.add_option("--route", o.route,
                 "the autoplayer's way: regular, or hell (in through the hell entrance first)")
      ->transform(CLI::CheckedTransformer(
          std::map<std::string, AutoplayRoute>{{"regular", AutoplayRoute::Regular},
                                               {"hell", AutoplayRoute::Hell}},
          CLI::ignore_case));

  CLI::App* report =
      app.add_subcommand("report", "summarise what was sent to analytics and attribution");
  report->add_option("--png", o.reportPng, "also draw the stage funnel as a bar chart");
  report->add_option("--data-dir", o.dataDir, "where the local service stores live");
  CLI::App* validate = app.add_subcommand("validate", "play every stage's reference fling");
  validate->add_option("--seed", o.seed, "seed of the jump spin");
  validate
      ->add_option("--grid", o.shareGrid,
                   "half width N of the drag grid of each clear share ((2N+1)^2 drags)")
      ->check(CLI::Range(0, 5));
  CLI::App* sdkTest = app.add_subcommand("sdk-test", "open the SDK test scene");
  // The flags of the game (--headless, --seconds, ...) may follow the command.
  sdkTest->fallthrough();
  sdkTest->add_option("--press", o.press,
                      "headless: press the buttons of these handlers, one a second "
                      "(\"Ads_InitializeAdsManager,Ads_ShowRV,...\")");
  sdkTest->add_option("--press-after", o.pressAfter, "seconds of play before the first press")
      ->check(CLI::NonNegativeNumber);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::printf("%s", app.help().c_str());
    return {std::nullopt, 0};
  } catch (const CLI::CallForAllHelp&) {
    std::printf("%s", app.help("", CLI::AppFormatMode::All).c_str());
    return {std::nullopt, 0};
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    std::fprintf(stderr, "fishfling: %s (see --help)\n", what.c_str());
    return {std::nullopt, 2};
  }
  if (report->parsed()) o.command = AppCommand::Report;
  if (validate->parsed()) o.command = AppCommand::Validate;
  if (sdkTest->parsed()) o.command = AppCommand::SdkTest;
  if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
  if (o.headless) o.autoplay = true;
  if (!o.screenshotDir.empty() && o.screenshotEvery <= 0) o.screenshotEvery = 1;
  return {o, 0};
}
