#include "app/services.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/store/player_prefs.h"
#include "platform/analytics/analytics_profile.h"
#include "platform/analytics/analytics_service.h"
#include "platform/android/android_device.h"
#include "platform/attribution/attribution_sdk.h"
#include "platform/links/link_opener.h"
#include "platform/mediation/mediation_profile.h"
#include "platform/mediation/mediation_service.h"
#include "platform/prebid/prebid_profile.h"
#include "platform/prebid/prebid_service.h"
#include "platform/review/review_profile.h"
#include "platform/review/review_service.h"
#include "platform/social/social_profile.h"
#include "platform/social/social_sdk.h"
#include "sdk/core/log_level.h"
#include "sdk/core/solvany_settings.h"

namespace {

nlohmann::json ReadSection(const std::string& file, const char* section) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error(file + ": cannot be read");
  nlohmann::json all;
  try {
    all = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(file + ": not valid JSON: " + e.what());
  }
  return all.contains(section) ? all[section] : nlohmann::json::object();
}

}  // namespace

std::string DefaultVendorFile() {
  return (std::filesystem::path(FISHFLING_ASSET_DIR) / "vendors" / "default.json").string();
}

bool ConfigureServices(const AppOptions& options, bool freeRunning, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(options.dataDir, ec);
  if (ec) {
    error = "cannot make the data directory " + options.dataDir + ": " + ec.message();
    return false;
  }
  const std::string vendors =
      options.vendorsFile.empty() ? DefaultVendorFile() : options.vendorsFile;
  const ServiceThreadMode mode =
      freeRunning ? ServiceThreadMode::FreeRunning : ServiceThreadMode::Stepped;
  try {
    if (!options.deviceFile.empty()) AndroidDevice::Current().LoadFile(options.deviceFile);
    MediationService::Configure(MediationProfile::FromVendorFile(vendors), mode);
    PrebidService::Configure(PrebidProfile::FromVendorFile(vendors), mode);
    SocialSdk::Configure(SocialProfile::FromVendorFile(vendors));
    ReviewService::Configure(ReviewProfile::FromVendorFile(vendors), mode);
    AnalyticsService::Configure({fs::path(options.dataDir),
                                 AnalyticsProfile::FromJson(ReadSection(vendors, "analytics")),
                                 mode});
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  // The SDK reads its credentials from the environment or this file; a
  // file given on the command line wins over the environment's.
  if (!options.keysFile.empty()) setenv("FISHFLING_KEYS_FILE", options.keysFile.c_str(), 1);
  // In the window the review flow is a dialog and links open in the
  // desktop's browser; headless, the flow ends after its latency and links
  // are only logged.
  ReviewService::SetInteractive(freeRunning);
  LinkOpener::SetLaunching(freeRunning);
  AttributionSdk::Configure({fs::path(options.dataDir)});
  PlayerPrefs::Open((fs::path(options.dataDir) / "prefs.sqlite").string());
  if (!options.logLevel.empty()) {
    if (auto level = Brindlo::ParseLogLevel(options.logLevel))
      Brindlo::SolvanySettings::SetLogLevel(*level);
  }
  return true;
}

void ShutdownServices() {
  AnalyticsService::Shutdown();
  AttributionSdk::Shutdown();
  PlayerPrefs::Close();
}
