#pragma once
// The command line of the fishfling executable.

#include <optional>
#include <string>

#include "app/autoplay/autoplayer.h"

enum class AppCommand { Play, Report, Validate, SdkTest };

struct AppOptions {
  AppCommand command = AppCommand::Play;
  bool headless = false;
  bool autoplay = false;
  bool mute = false;
  double seconds = 0;   // 0: no limit
  int untilStage = -1;  // -1: no limit
  std::string dataDir;
  std::string logLevel;  // empty: the settings asset's level
  unsigned seed = 1;
  std::string recordFile;
  std::string replayFile;
  std::string screenshotDir;
  double screenshotEvery = 0;
  std::string deviceFile;
  std::string vendorsFile;
  std::string keysFile;
  std::string sdkSettingsFile;  // empty: the settings asset among the resources
  double pauseAt = -1;          // headless: the app is paused at this second (-1: never)
  double pauseSeconds = 2;      // for this long
  std::string reportPng;
  std::string reportHtml;
  /// validate: half the width of the grid of drags around each reference
  /// fling whose clear share is counted ((2 N + 1)^2 drags; 0: the reference alone).
  int shareGrid = 2;
  /// The autoplayer's way through the game.
  AutoplayRoute route = AutoplayRoute::Regular;
  /// sdk-test: the handlers whose buttons are pressed, comma-separated.
  std::string press;
  /// sdk-test: seconds of play before the first press (then one a second).
  double pressAfter = 1;
};

/// The outcome of reading the command line: options to run with, or an exit
/// code (0 after --help, 2 after a bad flag, with its one line printed).
struct ParsedOptions {
  std::optional<AppOptions> options;
  int exitCode = 0;
};

ParsedOptions ParseOptions(int argc, char** argv);

/// $XDG_DATA_HOME/fishfling, else ~/.local/share/fishfling.
std::string DefaultDataDir();
