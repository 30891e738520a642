/*
 * Prepares the vendor services, a resource folder and an engine, then lets tests move time in
 * frames and read the SDK's log lines. The services get their profiles before the engine exists,
 * and the service clock is attached last.
 */
#include "tests/sdk/ads/ads_fixture.h"

#include "platform/audio_ads/audio_ad_service.h"
#include "platform/billboard/billboard_service.h"
#include "platform/prebid/prebid_service.h"
#include "platform/services/service_clock.h"
#include "testing/fixed_ad_profiles.h"

void AdsFixture::SetUp() {
  Debug::SetStderr(false);
  MediationService::Configure(FixedMediationProfile());
  PrebidService::Configure(FixedPrebidProfile());
  AudioAdService::Configure(FixedAudioAdsProfile());
  BillboardService::Configure(FixedBillboardProfile());
  resources_ = std::make_unique<ResourceFolder>();
  engine = std::make_unique<Engine>();
  ServiceClock::AttachToEngine();
}

void AdsFixture::WriteSettings(const nlohmann::json& adSettings) {
  nlohmann::json ads = {{"AOS_IS_AdUnitID", "is-unit"},
                        {"AOS_RV_AdUnitID", "rv-unit"},
                        {"AOS_BN_AdUnitID", "bn-unit"}};
  // Fields of adSettings replace defaults of the same key, so a test can blank one unit ID and
  // keep the others.
  ads.update(adSettings);
  nlohmann::json asset = {{"type", "SolvanySettings"}, {"logLevel", "Info"}, {"adSettings", ads}};
  resources_->Write("SolvanySettings/SolvanySettings.json", asset.dump());
}

void AdsFixture::Run(double seconds) {
  engine->RunFor(seconds, kFrame);
}

// The tolerance keeps rounding in the summed 0.05 s frames from adding a frame when t is already
// reached.
void AdsFixture::RunUntil(double t) {
  while (Now() < t - 1e-9) engine->Frame(kFrame);
}

double AdsFixture::Now() const {
  return engine->time().realtime;
}

std::vector<std::string> AdsFixture::TakeLines() {
  std::vector<std::string> all = log_.Texts();
  std::vector<std::string> out;
  for (std::size_t i = taken_; i < all.size(); ++i) {
    const std::string& line = all[i];
    if (line.rfind("[SOLVANY]", 0) != 0) continue;
    std::size_t space = line.find(' ');
    // Cutting at the first space drops adjoining tags together: "[SOLVANY][WARN] Failed" becomes
    // "Failed".
    out.push_back(space == std::string::npos ? line : line.substr(space + 1));
  }
  // The index counts lines of the whole log, including those skipped for lacking the tag.
  taken_ = all.size();
  return out;
}
