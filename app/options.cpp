/*
 * Declares the command line with CLI11, checks it and fills one AppOptions. Each flag carries a
 * check function that returns an empty string to accept the value or the text of the complaint to
 * refuse it. ParseOptions runs these checks through the parse, then applies the rules that involve
 * several flags, and last fills in defaults that depend on other flags. The flags write straight
 * into the options object through references, so it has to stay in place until the parse is over.
 * A refusal prints to stderr and gives exit code 2 without options; help gives code 0 without
 * options.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <fmt/format.h>

#include "engine/log/escaped_text.h"

namespace {

// The number a flag's whole value spells, or nullopt ("abc", "", "1x", nan
// and infinities are not numbers of anything).
std::optional<double> FiniteNumber(const std::string& text) {
  // strtod skips leading spaces and reads an empty text as 0 with nothing left over, so both would
  // pass the test of the end pointer below.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
  // strtod sets errno on a range error but does not clear it, so an old ERANGE would refuse a good
  // number.
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The end pointer must have reached the end of the text: "1x" stops at the x and is refused.
  // ERANGE catches values like 1e999, and isfinite the spelled-out "inf" and "nan".
  if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::string Quoted(const std::string& value) {
  return "'" + EscapedText(value, 40) + "'";
}

// Seconds: a finite number, more than 0 when positive is set, else 0 or more.
std::function<std::string(const std::string&)> SecondsCheck(bool positive) {
  // The order of the tests picks the message: with positive set, both 0 and -1 are told "more than
  // 0"; without it 0 passes and -1 gets the last message.
  return [positive](const std::string& value) -> std::string {
    std::optional<double> n = FiniteNumber(value);
    if (!n) return "expects a number of seconds, got " + Quoted(value);
    if (positive && *n <= 0) return "expects a number of seconds more than 0, got " + Quoted(value);
    if (*n < 0) return "expects a number of seconds, 0 or more, got " + Quoted(value);
    return "";
  };
}

// A whole number from 0 to max, written in digits.
std::function<std::string(const std::string&)> WholeNumberCheck(const char* what, double max) {
  // Only the pointer in what is kept, and the check runs later, during the parse, so callers pass
  // string literals.
  return [what, max](const std::string& value) -> std::string {
    // Digits alone rule out signs, fractions and exponents. Twelve digits fit a double exactly, so
    // the comparison with max is exact: with a max of 4294967295, 4294967296 is refused. Leading
    // zeros count towards the twelve.
    const bool digits = !value.empty() && value.size() <= 12 &&
                        value.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || std::strtod(value.c_str(), nullptr) > max)
      return fmt::format("expects {} (a whole number from 0 to {:.0f}), got {}", what, max,
                         Quoted(value));
    return "";
  };
}

// "regular" or "hell" (any case) to the route's number, which the option reads.
CLI::Validator RouteTransform() {
  // A transform may rewrite the value, unlike a check: "HELL" becomes the number of
  // AutoplayRoute::Hell in digits, which CLI11 then converts to the enum.
  return CLI::Validator(
      [](std::string& value) -> std::string {
        // The lower-case form is a copy, so the error message can quote the value as it was typed.
        std::string name = value;
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == "regular")
          value = std::to_string(static_cast<int>(AutoplayRoute::Regular));
        else if (name == "hell")
          value = std::to_string(static_cast<int>(AutoplayRoute::Hell));
        else
          return "expects regular or hell, got " + Quoted(value);
        return "";
      },
      "regular|hell");
}

std::string NotEmpty(const std::string& value) {
  return value.empty() ? "expects a directory, got an empty value" : "";
}

std::string FileNameGiven(const std::string& value) {
  return value.empty() ? "expects a file name, got an empty value" : "";
}

// Catches a forgotten file name, as in "--record --mute", where the next flag would become the
// name. A file whose name does start with a dash can be given as ./-name.
std::string NotAFlag(const std::string& value) {
  return !value.empty() && value.front() == '-'
             ? "expects a file name, got the flag " + Quoted(value)
             : "";
}

// A file the run writes: named, and with a folder to go into.
std::string OutputFile(const std::string& value) {
  if (std::string error = FileNameGiven(value); !error.empty()) return error;
  if (std::string error = NotAFlag(value); !error.empty()) return error;
  // With an error code these queries return false instead of throwing, so a file that does not
  // exist yet passes. Nothing is created or opened here.
  std::error_code ec;
  const std::filesystem::path file(value);
  if (std::filesystem::is_directory(file, ec))
    return "expects a file name, got the directory " + Quoted(value);
  const std::filesystem::path folder = file.parent_path();
  // A bare name such as run.txt has an empty parent path and goes into the current directory, so
  // there is no folder to look up.
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
    return "the folder of " + Quoted(value) + " does not exist";
  return "";
}

// Whether two names given on the command line are one file.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  // This sees through symbolic and hard links but needs files that exist. The comparison of
  // canonical paths below also covers a file still to be written, by resolving the part of its
  // path that exists.
  if (std::filesystem::equivalent(a, b, ec)) return true;
  return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

// Kept in lower case, because IsLogLevel lowers the given level before comparing.
const char* kLogLevels[] = {"none", "error", "warning", "info", "debug"};

bool IsLogLevel(std::string level) {
  for (char& c : level) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* known : kLogLevels)
    if (level == known) return true;
  return false;
}

void AddCommonFlags(CLI::App& app, AppOptions& o) {
  app.add_option("--data-dir", o.dataDir,
                 "where progress and the local service stores live (default "
                 "$XDG_DATA_HOME/fishfling, else ~/.local/share/fishfling)")
      ->check(NotEmpty);
  app.add_option("--log-level", o.logLevel, "SDK log level: None, Error, Warning, Info or Debug")
      ->check([](const std::string& v) {
        return IsLogLevel(v) ? "" : "unknown log level '" + v + "'";
      });
  // The limit is the largest 32-bit unsigned value, so the seed fits its field.
  app.add_option("--seed", o.seed, "seed of the game's randomness")
      ->check(WholeNumberCheck("a seed", 4294967295.0));
  app.add_option(
         "--seconds", o.seconds,
         "stop after N seconds of real time (simulated when headless, where a run stops after 600 "
         "without it)")
      ->check(SecondsCheck(false));
  // Whether the stage exists is not known here; the run finds out once the game scene is up
  // (NoSuchStage in app/game_run.cpp).
  app.add_option("--until-stage", o.untilStage, "stop once stage N is current")
      ->check(WholeNumberCheck("a stage number", 1000000));
  app.add_option("--screenshot-dir", o.screenshotDir, "write PNG screenshots into DIR")
      ->check(NotEmpty);
  // An explicit 0 is refused, since 0 in the options stands for an interval that was not given.
  app.add_option("--screenshot-every", o.screenshotEvery,
                 "seconds between screenshots (into <data dir>/screenshots without "
                 "--screenshot-dir)")
      ->check(SecondsCheck(true));
  app.add_option("--device", o.deviceFile, "the simulated phone (a device profile)")
      ->check(CLI::ExistingFile);
  app.add_option("--vendors", o.vendorsFile, "the simulated vendor services (a vendor profile)")
      ->check(CLI::ExistingFile);
  app.add_option("--keys", o.keysFile,
                 "file with the vendor credentials (a JSON object of strings; wins over the "
                 "environment)")
      ->check(CLI::ExistingFile);
  app.add_option("--sdk-settings", o.sdkSettingsFile,
                 "the SDK's settings from FILE (same form as the resource asset), "
                 "e.g. assets/settings/all_units.json for every ad unit")
      ->check(CLI::ExistingFile);
}

}  // namespace

// An empty variable counts as unset. With XDG_DATA_HOME=/data the result is /data/fishfling; with
// neither variable set it is ./.local/share/fishfling, below the current directory.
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
  app.footer(
      "Exit codes: 0 done, 1 the command failed (e.g. a scene cannot be loaded, a stage is not "
      "reached), 2 bad flags or files, 3 store writes were lost (a store file stayed locked or "
      "unwritable to the end), 130, 143 and 129 stopped by Ctrl-C (SIGINT), SIGTERM or SIGHUP "
      "(the stores closed as at the end).\nEnvironment: SOLVANY_MAX_KEY, SOLVANY_SINGULAR_API_KEY "
      "and "
      "SOLVANY_SINGULAR_SECRET_KEY (the vendor credentials; --keys and FISHFLING_KEYS_FILE name a "
      "file of them instead of assets/keys.json), XDG_DATA_HOME (the default data directory).");
  AddCommonFlags(app, o);
  app.add_flag("--headless", o.headless, "no window: the autoplayer plays on a fixed clock");
  app.add_flag("--autoplay", o.autoplay, "the autoplayer plays (default when headless)");
  app.add_flag("--mute", o.mute, "no sound");
  app.add_option("--record", o.recordFile, "record the pointer input of this run to FILE")
      ->check(OutputFile);
  app.add_option("--replay", o.replayFile,
                 "replay a recorded run (with the recording's seed, on the progress it started "
                 "from)")
      ->check(CLI::ExistingFile);
  app.add_option("--route", o.route,
                 "the autoplayer's way: regular, or hell (in through the hell entrance first)")
      ->transform(RouteTransform());
  // Second 0 is allowed and pauses from the start. The default of -1 means no pause.
  app.add_option("--pause-at", o.pauseAt,
                 "headless: the app goes to the background at second S (as on focus loss)")
      ->check(SecondsCheck(false));
  app.add_option("--pause-seconds", o.pauseSeconds, "how long the --pause-at pause lasts")
      ->check(SecondsCheck(true));

  CLI::App* report =
      app.add_subcommand("report", "summarise what was sent to analytics and attribution");
  report->add_option("--png", o.reportPng, "also draw the stage funnel as a bar chart")
      ->check(OutputFile);
  report->add_option("--html", o.reportHtml, "also write the whole report as one HTML page")
      ->check(OutputFile);
  // Flags after "report" are not passed up to the game's as they are for sdk-test, so the command
  // needs a --data-dir of its own. Both write the same field.
  report->add_option("--data-dir", o.dataDir, "where the local service stores live")
      ->check(NotEmpty);
  CLI::App* validate = app.add_subcommand("validate", "play every stage's reference fling");
  validate->add_option("--seed", o.seed, "seed of the jump spin")
      ->check(WholeNumberCheck("a seed", 4294967295.0));
  // The work grows with the square of N: 0 plays the reference alone, the default 2 makes 25 drags
  // and the limit of 5 makes 121.
  validate
      ->add_option("--grid", o.shareGrid,
                   "half width N of the drag grid of each clear share ((2N+1)^2 drags)")
      ->check(CLI::Range(0, 5));
  CLI::App* sdkTest = app.add_subcommand("sdk-test", "open the SDK test scene");
  // The flags of the game (--headless, --seconds, ...) may follow the command.
  sdkTest->fallthrough();
  sdkTest->footer(
      "The game's --headless, --seconds, --data-dir, --log-level, --screenshot-dir, "
      "--screenshot-every, --device, --vendors, --keys, --sdk-settings and --mute may follow it. "
      "Exit codes: as fishfling's (see fishfling --help).");
  sdkTest->add_option("--press", o.press,
                      "headless: press the buttons of these handlers, one a second "
                      "(\"Ads_InitializeAdsManager,Ads_ShowRV,...\")");
  sdkTest->add_option("--press-after", o.pressAfter, "seconds of play before the first press")
      ->check(SecondsCheck(false));

  try {
    // Help requests arrive as exceptions too, of types derived from ParseError. They must be
    // caught before it, or --help would be printed as an error with code 2.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::printf("%s", app.help().c_str());
    return {std::nullopt, 0};
  } catch (const CLI::CallForAllHelp&) {
    std::printf("%s", app.help("", CLI::AppFormatMode::All).c_str());
    return {std::nullopt, 0};
  } catch (const CLI::ParseError& e) {
    std::string what = EscapedText(e.what(), 300);
    std::fprintf(stderr, "fishfling: %s (see --help)\n", what.c_str());
    return {std::nullopt, 2};
  }
  // The count tells a given flag from the default, so even "--seed 1", which equals the default,
  // is refused with a replay.
  if (!o.replayFile.empty() && app.count("--seed") > 0) {
    std::fprintf(stderr,
                 "fishfling: --seed: a replay runs with the seed of its recording; leave out "
                 "--seed (see --help)\n");
    return {std::nullopt, 2};
  }
  // Replaying one file while recording into another is allowed; only the same file is refused,
  // also when it is spelled differently.
  if (!o.replayFile.empty() && !o.recordFile.empty() && SameFile(o.recordFile, o.replayFile)) {
    std::fprintf(stderr,
                 "fishfling: --record: %s is the recording being replayed; record into another "
                 "file (see --help)\n",
                 EscapedText(o.recordFile).c_str());
    return {std::nullopt, 2};
  }
  if (sdkTest->parsed()) {
    // The game's flags that the SDK test scene has no use for.
    for (const char* flag : {"--autoplay", "--record", "--replay", "--route", "--until-stage",
                             "--pause-at", "--pause-seconds", "--seed"}) {
      // Flags that follow sdk-test fall through to the main app and are counted there, so this
      // finds them on either side of the command.
      if (app.count(flag) == 0) continue;
      std::fprintf(stderr, "fishfling: %s is a flag of the game, not of sdk-test (see --help)\n",
                   flag);
      return {std::nullopt, 2};
    }
  }
  // Without a subcommand the command stays Play. Should several be parsed, the last of these
  // assignments wins.
  if (report->parsed()) o.command = AppCommand::Report;
  if (validate->parsed()) o.command = AppCommand::Validate;
  if (sdkTest->parsed()) o.command = AppCommand::SdkTest;
  // Has to come before the screenshot defaults below, which build a path from the data directory.
  if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
  // Set only after the sdk-test checks, which look at the flags given and not at this value. With
  // a replay, RunGame still keeps the autoplayer from driving.
  if (o.headless) o.autoplay = true;
  // From here on the folder and the interval are either both set or both unset: a folder alone
  // gets one screenshot a second, and an interval alone gets the folder below.
  if (!o.screenshotDir.empty() && o.screenshotEvery <= 0) o.screenshotEvery = 1;
  if (o.screenshotDir.empty() && o.screenshotEvery > 0) {
    o.screenshotDir = (std::filesystem::path(o.dataDir) / "screenshots").string();
    std::printf("fishfling: no --screenshot-dir given: screenshots go to %s\n",
                EscapedText(o.screenshotDir).c_str());
  }
  return {o, 0};
}
