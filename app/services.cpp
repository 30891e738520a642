#include "app/services.h"

#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <optional>
#include <stdexcept>

#include "app/background_steps.h"
#include "app/report/stage_death_log.h"
#include "app/vendor_profiles.h"
#include "engine/log/escaped_text.h"
#include "engine/store/player_prefs.h"
#include "engine/store/wal_checkpointer.h"
#include "platform/analytics/analytics_service.h"
#include "platform/android/android_device.h"
#include "platform/attribution/attribution_sdk.h"
#include "platform/audio_ads/audio_ad_service.h"
#include "platform/billboard/billboard_service.h"
#include "platform/links/link_opener.h"
#include "platform/mediation/mediation_service.h"
#include "platform/prebid/prebid_service.h"
#include "platform/review/review_service.h"
#include "platform/social/social_sdk.h"
#include "sdk/core/keys.h"
#include "sdk/core/log_level.h"
#include "sdk/core/solvany_settings.h"

namespace fs = std::filesystem;

namespace {

// Every file the run reads from the command line, read and checked before
// anything is written, so that bad input leaves the data directory as it was.
struct CheckedInputs {
  std::optional<DeviceProfile> device;
  VendorProfiles vendors;
};

bool CheckInputs(const AppOptions& options, CheckedInputs& inputs, std::string& error) {
  const std::string vendors =
      options.vendorsFile.empty() ? DefaultVendorFile() : options.vendorsFile;
  try {
    if (!options.deviceFile.empty()) inputs.device = DeviceProfile::Load(options.deviceFile);
    inputs.vendors = VendorProfiles::Load(vendors);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  if (!options.keysFile.empty()) {
    std::string why;
    if (!Brindlo::Keys::ReadKeysFile(options.keysFile, why)) {
      error = "keys file " + EscapedText(options.keysFile) + ": " + why;
      return false;
    }
  }
  return true;
}

bool MakeDataDir(const std::string& dir, std::string& error) {
  std::error_code ec;
  if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) {
    error = "the data directory " + EscapedText(dir) + " is not a directory";
    return false;
  }
  fs::create_directories(dir, ec);
  if (ec) {
    error = "cannot make the data directory " + EscapedText(dir) + ": " + ec.message();
    return false;
  }
  return true;
}

// The screenshot folder is made (or found) before the run, so that a path
// that cannot hold screenshots ends the run at once rather than failing at
// every shot.
bool MakeScreenshotDir(const std::string& dir, std::string& error) {
  if (dir.empty()) return true;
  std::error_code ec;
  if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) {
    error = "--screenshot-dir: " + EscapedText(dir) + " is not a directory";
    return false;
  }
  fs::create_directories(dir, ec);
  if (ec || access(dir.c_str(), W_OK) != 0) {
    error = "--screenshot-dir: cannot write into " + EscapedText(dir) +
            (ec ? ": " + ec.message() : std::string());
    return false;
  }
  return true;
}

/// The opening of the stores behind the run.
BackgroundSteps& ServiceStoresOpening() {
  static BackgroundSteps opening;
  return opening;
}

}  // namespace

std::string DefaultVendorFile() {
  return (fs::path(FISHFLING_ASSET_DIR) / "vendors" / "default.json").string();
}

bool ConfigureServices(const AppOptions& options, bool freeRunning, std::string& error,
                       const std::function<bool(std::string&)>& checkProgress) {
  CheckedInputs inputs;
  if (!CheckInputs(options, inputs, error)) return false;
  if (!options.sdkSettingsFile.empty() &&
      !Brindlo::SolvanySettings::UseFile(options.sdkSettingsFile, error)) {
    return false;
  }
  if (!MakeDataDir(options.dataDir, error)) return false;
  if (!MakeScreenshotDir(options.screenshotDir, error)) return false;
  if (access(options.dataDir.c_str(), W_OK) != 0) {
    std::fprintf(stderr,
                 "fishfling: the data directory %s is read-only: this run's progress is not "
                 "saved\n",
                 EscapedText(options.dataDir).c_str());
  }
  // Stepped runs hand each task over and wait for it: the frame loop runs it
  // itself instead, with the same results.
  const ServiceThreadMode mode =
      freeRunning ? ServiceThreadMode::FreeRunning : ServiceThreadMode::SteppedHere;
  // Every store opens on its first use, or behind the run once it is past
  // its first frame (RunPastItsFirstFrame): a run of one frame opens none. A
  // replay's progress is read, and checked, before any other store is even
  // set up.
  const fs::path dataDir(options.dataDir);
  // Nor does the store worker start for a run that ends at once: a store's
  // first turn there (it waits for a pause of the store's writer anyway)
  // waits for the first frame too.
  WalCheckpointer::HoldFirstTurns();
  PlayerPrefs::OpenOnFirstUse((dataDir / "prefs.sqlite").string());
  if (checkProgress && !checkProgress(error)) {
    PlayerPrefs::Close();
    WalCheckpointer::ReleaseFirstTurns();
    return false;
  }
  StageDeathLog::Open(dataDir);
  AnalyticsService::Configure({dataDir, std::move(inputs.vendors.analytics), mode});
  AttributionSdk::Configure({dataDir});
  if (inputs.device) AndroidDevice::Current().Use(std::move(*inputs.device));
  MediationService::Configure(std::move(inputs.vendors.mediation), mode);
  PrebidService::Configure(std::move(inputs.vendors.prebid), mode);
  AudioAdService::Configure(std::move(inputs.vendors.audioAds), mode);
  BillboardService::Configure(std::move(inputs.vendors.billboard), mode);
  SocialSdk::Configure(std::move(inputs.vendors.social));
  ReviewService::Configure(std::move(inputs.vendors.review), mode);
  // A keys file given on the command line wins over the environment.
  if (!options.keysFile.empty()) Brindlo::Keys::UseKeysFile(options.keysFile);
  // In the window the review flow is a dialog and links open in the
  // desktop's browser; headless, the flow ends after its latency and links
  // are only logged.
  ReviewService::SetInteractive(freeRunning);
  LinkOpener::SetLaunching(freeRunning);
  if (!options.logLevel.empty()) {
    if (auto level = Brindlo::ParseLogLevel(options.logLevel))
      Brindlo::SolvanySettings::SetLogLevel(*level);
  }
  return true;
}

void RunPastItsFirstFrame() {
  WalCheckpointer::ReleaseFirstTurns();
  BackgroundSteps& opening = ServiceStoresOpening();
  opening.Start([] { PlayerPrefs::OpenPending(); });
  opening.Start([] { StageDeathLog::OpenStore(); });
  opening.Start([] { AnalyticsService::OpenStore(); });
  opening.Start([] { AttributionSdk::OpenStore(); });
}

void ShutdownServices() {
  // The opening ends first: what it has not begun is opened here, so that a
  // run past its first frame has found every store it was given.
  ServiceStoresOpening().Wait();
  AnalyticsService::Shutdown();
  AttributionSdk::Shutdown();
  StageDeathLog::Close();
  PlayerPrefs::Close();
  // After the closes, so that no store of this run starts the worker now; a
  // store opened later in the process takes its first turn at once.
  WalCheckpointer::ReleaseFirstTurns();
}
