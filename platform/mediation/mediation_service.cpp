/*
 * Forwards the vendor-style calls to one MediationSimulation, choosing the ad format that each
 * call stands for. The only state handled here is the settings, guarded by mutex_; units, shows
 * and the callback thread belong to the simulation and are reached under its own lock. Settings
 * reach the simulation as a copy when InitializeSdk runs, so later edits do not change the consent
 * it recorded.
 */
#include "platform/mediation/mediation_service.h"

#include "platform/mediation/mediation_simulation.h"
#include "platform/services/process_singleton.h"
#include "platform/services/service_clock.h"

using Ads = MediationSimulation::Ads;

// ---- the process's service ----------------------------------------------------

MediationService& MediationService::Get() {
  return ProcessSingleton<MediationService>::Get(
      [] { return new MediationService(MediationProfile{}, ServiceThreadMode::Stepped); });
}

// The first callable makes the service with this profile; the second changes one that already
// exists. The existing object is reconfigured in place, so references handed out by Get, Screen
// and TestControls stay valid. The settings are cleared separately because Reconfigure resets only
// the simulation.
void MediationService::Configure(MediationProfile profile, ServiceThreadMode mode) {
  ProcessSingleton<MediationService>::MakeOrChange(
      [&] { return new MediationService(profile, mode); },
      [&](MediationService& service) {
        service.simulation_->Reconfigure(profile, mode);
        service.UpdateSettings([](MediationSettings& settings) { settings = {}; });
      });
}

// screen_ and controls_ are built from *simulation_, so simulation_ must stay declared before them
// in the class, and the pointer must not be replaced later: screen_ holds a reference to the
// object.
MediationService::MediationService(MediationProfile profile, ServiceThreadMode mode)
    : simulation_(std::make_unique<MediationSimulation>(std::move(profile), mode)),
      screen_(*simulation_),
      controls_(*simulation_) {}

// Defaulted here because unique_ptr needs the complete MediationSimulation type to delete it.
MediationService::~MediationService() = default;

// ---- set-up ---------------------------------------------------------------------

MediationSettings MediationService::Settings() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

// change runs with mutex_ held, and std::mutex is not recursive: a change that calls Settings or
// UpdateSettings on this service would deadlock.
void MediationService::UpdateSettings(const std::function<void(MediationSettings&)>& change) {
  std::lock_guard lock(mutex_);
  change(settings_);
}

void MediationService::InitializeSdk() {
  ServiceClock::AttachToEngine();
  // Settings() returns a copy and releases mutex_ before Initialize takes the simulation's lock,
  // so this path never holds both.
  simulation_->Initialize(Settings());
}

bool MediationService::IsInitialized() const {
  return simulation_->WithAds([](const Ads& ads, const ServiceThread&) { return ads.initialized; });
}

void MediationService::ShowMediationDebugger() {
  simulation_->WithAds([](Ads& ads, ServiceThread&) { ads.debuggerShown = true; });
}

void MediationService::HideMediationDebugger() {
  simulation_->WithAds([](Ads& ads, ServiceThread&) { ads.debuggerShown = false; });
}

// Asked through WithAds because Reconfigure replaces the thread object under that same lock.
ServiceThreadMode MediationService::ThreadMode() const {
  return simulation_->WithAds(
      [](const Ads&, const ServiceThread& thread) { return thread.mode(); });
}

// ---- interstitials and rewarded ads --------------------------------------------

void MediationService::LoadInterstitial(const std::string& adUnitId) {
  simulation_->LoadFullscreen(MediationAdFormat::Interstitial, adUnitId);
}

void MediationService::LoadRewardedAd(const std::string& adUnitId) {
  simulation_->LoadFullscreen(MediationAdFormat::Rewarded, adUnitId);
}

// False again once the ad is on screen, since the unit's state is then Showing and not Ready.
bool MediationService::IsInterstitialReady(const std::string& adUnitId) const {
  return simulation_->IsReady(MediationAdFormat::Interstitial, adUnitId);
}

bool MediationService::IsRewardedAdReady(const std::string& adUnitId) const {
  return simulation_->IsReady(MediationAdFormat::Rewarded, adUnitId);
}

// customData is accepted for the sake of the signature and goes no further; only the placement
// reaches the ad info in the callbacks.
void MediationService::ShowInterstitial(const std::string& adUnitId, const std::string& placement,
                                        const std::string& /*customData*/) {
  simulation_->ShowFullscreen(MediationAdFormat::Interstitial, adUnitId, placement);
}

void MediationService::ShowRewardedAd(const std::string& adUnitId, const std::string& placement,
                                      const std::string& /*customData*/) {
  simulation_->ShowFullscreen(MediationAdFormat::Rewarded, adUnitId, placement);
}

void MediationService::SetInterstitialLocalExtraParameter(const std::string& adUnitId,
                                                          const std::string& key, std::any value) {
  simulation_->SetLocalExtraParameter(MediationAdFormat::Interstitial, adUnitId, key,
                                      std::move(value));
}

void MediationService::SetRewardedAdLocalExtraParameter(const std::string& adUnitId,
                                                        const std::string& key, std::any value) {
  simulation_->SetLocalExtraParameter(MediationAdFormat::Rewarded, adUnitId, key, std::move(value));
}

// ---- banners ----------------------------------------------------------------------

void MediationService::CreateBanner(const std::string& adUnitId, BannerPosition position) {
  simulation_->CreateBanner(adUnitId, position);
}

void MediationService::ShowBanner(const std::string& adUnitId) {
  simulation_->ShowBanner(adUnitId);
}

// Only visibility changes: a hidden banner keeps its ad and its refresh timer, and ShowBanner
// brings it back without a new load.
void MediationService::HideBanner(const std::string& adUnitId) {
  simulation_->HideBanner(adUnitId);
}

void MediationService::DestroyBanner(const std::string& adUnitId) {
  simulation_->DestroyBanner(adUnitId);
}

void MediationService::SetBannerLocalExtraParameter(const std::string& adUnitId,
                                                    const std::string& key, std::any value) {
  simulation_->SetLocalExtraParameter(MediationAdFormat::Banner, adUnitId, key, std::move(value));
}
