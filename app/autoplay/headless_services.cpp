#include "app/autoplay/headless_services.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/store/player_prefs.h"
#include "platform/analytics/analytics_profile.h"
#include "platform/analytics/analytics_service.h"
#include "platform/attribution/attribution_sdk.h"
#include "platform/mediation/mediation_profile.h"
#include "platform/mediation/mediation_service.h"
#include "platform/prebid/prebid_profile.h"
#include "platform/prebid/prebid_service.h"
#include "platform/social/social_profile.h"
#include "platform/social/social_sdk.h"

namespace {

nlohmann::json AnalyticsSection(const std::string& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error(file + ": cannot be read");
  nlohmann::json all = nlohmann::json::parse(in);
  return all.contains("analytics") ? all["analytics"] : nlohmann::json::object();
}

}  // namespace

bool StartHeadlessServices(const HeadlessServicesSetup& setup, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(setup.dataDirectory, ec);
  if (ec) {
    error = "cannot make " + setup.dataDirectory.string() + ": " + ec.message();
    return false;
  }
  const std::string vendors =
      setup.vendorFile.empty()
          ? (fs::path(FISHFLING_ASSET_DIR) / "vendors" / "default.json").string()
          : setup.vendorFile;
  // The frame loop runs the services' tasks itself, as a headless run does.
  constexpr ServiceThreadMode kStepped = ServiceThreadMode::SteppedHere;
  try {
    MediationProfile mediation = MediationProfile::FromVendorFile(vendors);
    if (setup.adjustMediation) setup.adjustMediation(mediation);
    MediationService::Configure(mediation, kStepped);
    PrebidService::Configure(PrebidProfile::FromVendorFile(vendors), kStepped);
    SocialSdk::Configure(SocialProfile::FromVendorFile(vendors));
    AnalyticsService::Configure(
        {setup.dataDirectory, AnalyticsProfile::FromJson(AnalyticsSection(vendors)), kStepped});
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  AttributionSdk::Configure({setup.dataDirectory});
  PlayerPrefs::Open((setup.dataDirectory / "prefs.sqlite").string());
  // Open before the first frame, as a headless run has them opened behind
  // its first frame: a frame that records the first event does not open one.
  AnalyticsService::OpenStore();
  AttributionSdk::OpenStore();
  return true;
}

void StopHeadlessServices() {
  // As the executable's shutdown: the service threads end before the stores close.
  AnalyticsService::Shutdown();
  AttributionSdk::Shutdown();
  PlayerPrefs::Close();
}
