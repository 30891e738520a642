/*
 * Creates the ad units one after another, forwards the facade's calls to them and drops them when
 * their type is disabled. Initialize stores the active types and starts InitializeRoutine, which
 * calls the Create methods in the configured order with pauses between them and fires
 * OnInitialized at the end. PrepareManager starts the routine again if Initialize was called
 * earlier, for instance before the settings were loaded. A null unit pointer means not created or
 * disabled, so the show, hide and query methods test it before use.
 */
#include "sdk/ads/ads_manager.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/camera/camera_brain.h"
#include "platform/billboard/billboard_service.h"
#include "platform/mediation/mediation_service.h"
#include "platform/prebid/prebid_service.h"
#include "platform/services/service_clock.h"
#include "sdk/ads/adverty.h"
#include "sdk/ads/play_on.h"
#include "sdk/core/main_thread_dispatcher.h"
#include "sdk/core/solvany_logger.h"
#include "sdk/core/solvany_settings.h"

namespace Brindlo {

namespace {

// Empty both when there are no settings and when no ID is set; CreateInterstitial skips the unit
// in either case.
std::string InterstitialId() {
  const AdSettings* s = SolvanySettings::AdSettings();
  return s ? s->AOS_IS_AdUnitID : std::string();
}
std::string RewardedId() {
  const AdSettings* s = SolvanySettings::AdSettings();
  return s ? s->AOS_RV_AdUnitID : std::string();
}
std::string BannerId() {
  const AdSettings* s = SolvanySettings::AdSettings();
  return s ? s->AOS_BN_AdUnitID : std::string();
}

void NotCreated(std::string_view operation, std::string_view kind, const std::string& id) {
  SolvanyLogger::Info(
      fmt::format("{} is called but {} ad is not created or has been destroyed - AD UNIT ID: {}",
                  operation, kind, id));
}

// One atomic step, so readers on other threads see the set either before or after the change.
// Removing Rewarded (4) from 7 leaves 3.
void RemoveFlag(std::atomic<std::uint8_t>& set, AdType flag) {
  set.fetch_and(static_cast<std::uint8_t>(~static_cast<std::uint8_t>(flag)));
}

// The scene's main camera: the object of the camera that is drawn.
Handle<GameObject> SceneMainCamera() {
  CameraBrain* brain = CameraBrain::Main();
  return brain ? Handle<GameObject>(brain->gameObject()) : Handle<GameObject>();
}

}  // namespace

std::function<std::shared_ptr<PlayOnUnit>()> AdsManager::_playOnFactory = [] {
  return std::shared_ptr<PlayOnUnit>(PlayOn::Create());
};
std::function<std::shared_ptr<AdvertyUnit>(Handle<GameObject>)> AdsManager::_advertyFactory =
    [](Handle<GameObject> mainCamera) { return std::make_shared<Adverty>(mainCamera); };

// ---- start-up -------------------------------------------------------------------

void AdsManager::Initialize(AdType activeAdTypes) {
  // The request flag is set before the run starts, so a second call only warns, even when the
  // first run ended for lack of settings. PrepareManager is then the way to start another run.
  if (_isInitializeRequested) {
    SolvanyLogger::Warn("AdsManager is already initializing or initialized!");
    return;
  }
  _isInitializeRequested = true;
  SolvanyLogger::Info("Initializing AdsManager..");
  _activeAdTypes.store(static_cast<std::uint8_t>(activeAdTypes));
  InitializeAdTypes();
}

void AdsManager::PrepareManager() {
  SolvanyLogger::Info("Preparing Ads Manager");
  // If Initialize has not been called yet, nothing starts here and Initialize will start the run
  // itself. In a repeated run, an existing banner, interstitial, rewarded or PlayOn unit is kept,
  // because its Create method warns and returns false.
  if (_isInitializeRequested) InitializeAdTypes();
}

void AdsManager::InitializeAdTypes() {
  // The services' delays and callbacks follow the frame loop's clock.
  ServiceClock::AttachToEngine();
  MainThreadDispatcher::Instance()->StartRoutine(InitializeRoutine());
}

Routine AdsManager::InitializeRoutine() {
  SolvanySettings* settings = SolvanySettings::Instance();
  if (!settings) {
    SolvanyLogger::Info(
        "Ads Manager is not prepared. It will continue initialization after settings are loaded.");
    // The request flag stays set, which lets PrepareManager start a new run later. This run does
    // not fire OnInitialized.
    co_return;
  }
  AdSettings& ads = settings->adSettings;
  if (!ads.AOS_APS_AppID.empty()) {
    SolvanyLogger::Info("Initializing APS");
    PrebidService& prebid = PrebidService::Get();
    prebid.Initialize(ads.AOS_APS_AppID);
    prebid.UpdateSettings([](PrebidSettings& bidding) {
      bidding.mediationNetwork = PrebidMediationNetwork::Mediation;
      bidding.useGeoLocation = true;
      bidding.testMode = true;
      bidding.logging = true;
    });
  }
  // Delay and order are copied before the first wait, so changing them in the settings during a
  // pause does not alter this run.
  const double delay = ads.adInitializationDelay;
  const std::uint16_t order = ads.adInitializationOrder;

  struct Creation {
    bool (*create)();
    const char* name;
  };
  // The index is the AdType flag shifted right by one: Banner 1 gives 0, Interstitial 2 gives 1,
  // Rewarded 4 gives 2. The entries must stay in this sequence.
  const Creation creations[] = {
      {&AdsManager::CreateBanner, "CreateBanner"},
      {&AdsManager::CreateInterstitial, "CreateInterstitial"},
      {&AdsManager::CreateRewarded, "CreateRewarded"},
  };
  const char* labels[] = {"First Ad type: ", "Second Ad Type: ", "Third Ad Type: "};
  const int fieldShift[] = {6, 3, 0};
  unsigned used = 0;
  for (int step = 0; step < 3; ++step) {
    // Each field must hold one flag not used before; anything else is not one
    // of the six orders and ends the run here, keeping what was created.
    unsigned field = (order >> fieldShift[step]) & 7u;
    // Order 161 is 010 100 001 in binary, so its fields are 2, 4 and 1: interstitial, rewarded,
    // banner. Order 146 has the fields 2, 2, 2 and stops at the second step on the repeated flag.
    // Bits above the first field are checked once, at step 0; without that, 673 (512 + 161) would
    // pass as 161.
    bool valid = (field == 1 || field == 2 || field == 4) && (used & field) == 0 &&
                 (step > 0 || (order >> 9) == 0);
    if (!valid)
      throw std::out_of_range(
          fmt::format("ad initialization order {} is not one of the six named orders", order));
    used |= field;
    // Shifting one bit further than the field's own position turns the flag into the index. For
    // 161: 161 >> 7 is 1, (161 >> 4) & 3 is 2, and (161 >> 1) & 3 is 0.
    const Creation& c = creations[(order >> (fieldShift[step] + 1)) & 3u];
    // A kind that is skipped or already exists adds no pause, so the next one follows at once.
    if (c.create()) {
      SolvanyLogger::Info(std::string(labels[step]) + c.name);
      co_await WaitRealtime(delay);
    }
  }
  // PlayOn has no AdType flag and no place in the order value; it comes after the three ordered
  // kinds.
  if (CreatePlayOn()) {
    SolvanyLogger::Info("Creating PlayOn");
    co_await WaitRealtime(delay);
  }
  if (ads.initializeAdvertyAtStartup) {
    // The camera is looked up only now, after the pauses, so the unit gets the one that is main at
    // this moment.
    CreateAdverty(SceneMainCamera());
    SolvanyLogger::Info("Creating Adverty");
  }
  // Taken and emptied in one step: a handler added meanwhile from another
  // thread stays for the next run instead of being cleared unrun.
  OnInitialized.InvokeOnce();
}

// Returns true only when it has just made the unit, which is what makes InitializeRoutine pause.
// CreateInterstitial and CreateRewarded follow the same rule.
bool AdsManager::CreateBanner() {
  if (_banner) {
    SolvanyLogger::Warn("Banner is already initialized!");
    return false;
  }
  if (IsAdTypeActive(AdType::Banner) && !BannerId().empty()) {
    _banner = Banner::Create();
    return true;
  }
  SolvanyLogger::Info("Skipping banner initialization");
  return false;
}

bool AdsManager::CreateInterstitial() {
  if (_interstitial) {
    SolvanyLogger::Warn("Interstitial is already initialized!!");
    return false;
  }
  if (IsAdTypeActive(AdType::Interstitial) && !InterstitialId().empty()) {
    _interstitial = Interstitial::Create();
    return true;
  }
  SolvanyLogger::Info("Skipping intersitial initialization");
  return false;
}

bool AdsManager::CreateRewarded() {
  if (_rewarded) {
    SolvanyLogger::Warn("Rewarded is already initialized!");
    return false;
  }
  if (IsAdTypeActive(AdType::Rewarded) && !RewardedId().empty()) {
    _rewarded = Rewarded::Create();
    // Subscribed only together with a new unit and removed in DisableRewarded, so the early return
    // above also keeps the handler from being added twice.
    MediationService::RewardedCallbacks.OnAdLoadedEvent += &AdsManager::InternalLoadedCallback;
    return true;
  }
  SolvanyLogger::Info("Skipping rewarded initialization");
  return false;
}

// The API key alone decides here, as the active types have no flag for PlayOn. An empty factory,
// or one that returns null, leaves _playOn null and gives false.
bool AdsManager::CreatePlayOn() {
  if (_playOn) {
    SolvanyLogger::Warn("PlayOn is already initialized!");
    return false;
  }
  const AdSettings* s = SolvanySettings::AdSettings();
  if (!s || s->AOS_PlayOnApiKey.empty()) {
    SolvanyLogger::Info("PlayOn Api Key is empty! Skipping PlayOn initialization");
    return false;
  }
  if (!_playOnFactory) return false;
  _playOn = _playOnFactory();
  if (!_playOn) return false;
  _playOn->Initialize();
  return true;
}

// Replaces whatever _adverty holds, so InitializeAdverty looks for an existing unit before calling
// this.
void AdsManager::CreateAdverty(Handle<GameObject> mainCamera) {
  const AdSettings* s = SolvanySettings::AdSettings();
  if (!s || s->AOS_AdvertyApiKey.empty()) {
    SolvanyLogger::Info("Adverty Api Key is empty! Skipping Adverty initialization");
    return;
  }
  if (_advertyFactory) _adverty = _advertyFactory(mainCamera);
}

bool AdsManager::InitializeAdverty(Handle<GameObject> mainCamera) {
  const AdSettings* s = SolvanySettings::AdSettings();
  // With this setting on, creation belongs to the start-up run, so the call is declined even if
  // that run has not reached Adverty yet.
  if (s && s->initializeAdvertyAtStartup) {
    SolvanyLogger::Warn(
        "Adverty was initialized upon Awake! If you want to change camera, use "
        "'ChangeAdvertyCamera()'.");
    return false;
  }
  if (_adverty) {
    SolvanyLogger::Warn("Adverty was already initialized!");
    return false;
  }
  CreateAdverty(mainCamera);
  return true;
}

void AdsManager::ChangeAdvertyCamera(Handle<GameObject> mainCamera) {
  if (!mainCamera) {
    SolvanyLogger::Error("Cannot set null as a Adverty main camera!");
    return;
  }
  SolvanyLogger::Info(mainCamera->name + " is set to Adverty main camera");
  // Goes straight to the billboard service, without using _adverty or requiring that it is set.
  BillboardService::Get().SetMainCamera(mainCamera);
}

// Takes effect at the next CreatePlayOn; a unit that already exists is not replaced.
void AdsManager::SetPlayOnFactory(std::function<std::shared_ptr<PlayOnUnit>()> factory) {
  _playOnFactory = std::move(factory);
}

void AdsManager::SetAdvertyFactory(
    std::function<std::shared_ptr<AdvertyUnit>(Handle<GameObject>)> factory) {
  _advertyFactory = std::move(factory);
}

// With Banner and Rewarded active (5), asking for Rewarded (4) gives true, while Interstitial (2)
// and All (7) give false.
bool AdsManager::IsAdTypeActive(AdType adType) {
  return HasFlags(static_cast<AdType>(_activeAdTypes.load()), adType);
}

// Drops the ad unit ID and ad info: OnRewardedAdLoaded handlers learn only that some rewarded ad
// has loaded.
void AdsManager::InternalLoadedCallback(const std::string&, const MediationAdInfo&) {
  if (!OnRewardedAdLoaded.Empty()) OnRewardedAdLoaded.Invoke();
}

// ---- the facade ---------------------------------------------------------------------

bool AdsManager::IsInterstitialReady() {
  if (!_interstitial) {
    NotCreated("IsInterstitialReady", "interstitial", InterstitialId());
    return false;
  }
  return _interstitial->IsReady();
}

float AdsManager::GetTimeUntilNextInterstitial() {
  if (!_interstitial) {
    NotCreated("GetTimeUntilNextInterstitial", "interstitial", InterstitialId());
    // This 0 only stands for a missing unit; it does not say that an ad can be shown.
    return 0;
  }
  return _interstitial->GetTimeUntilNextInterstitial();
}

bool AdsManager::ShowInterstitial() {
  if (!_interstitial) {
    NotCreated("ShowInterstitial", "interstitial", InterstitialId());
    return false;
  }
  return _interstitial->Show();
}

bool AdsManager::IsRewardedReady() {
  if (!_rewarded) {
    NotCreated("IsRewardedReady", "rewarded", RewardedId());
    return false;
  }
  return _rewarded->IsReady();
}

bool AdsManager::ShowRewarded(std::function<void()> rewardCallback) {
  if (!_rewarded) {
    SolvanyLogger::Info(
        "ShowRewarded is called but rewarded ad is not created or has been destroyed! - AD UNIT "
        "ID: " +
        RewardedId());
    return false;
  }
  if (!rewardCallback) {
    SolvanyLogger::Warn("Rewarding callback is not set properly!");
    return false;
  }
  // The reward is handed over before Show, so it is in place when the show starts. The check above
  // keeps an ad from being shown with no reward to run.
  _rewarded->SetReward(std::move(rewardCallback));
  return _rewarded->Show();
}

bool AdsManager::IsBannerDisplayed() {
  if (!_banner) {
    NotCreated("IsBannerDisplayed", "banner", BannerId());
    return false;
  }
  return _banner->IsDisplayed();
}

bool AdsManager::IsBannerReady() {
  if (!_banner) {
    NotCreated("IsBannerReady", "banner", BannerId());
    return false;
  }
  return _banner->IsReady();
}

void AdsManager::ShowBanner() {
  if (!_banner) {
    // Without a unit the wish is kept in the settings, where HideBanner stores the opposite, so
    // the later of the two calls wins. Without settings as well, the call is only logged.
    if (AdSettings* s = SolvanySettings::AdSettings()) s->showBannerOnLoad.store(true);
    NotCreated("ShowBanner", "banner", BannerId());
    return;
  }
  _banner->Show();
}

void AdsManager::HideBanner() {
  if (!_banner) {
    if (AdSettings* s = SolvanySettings::AdSettings()) s->showBannerOnLoad.store(false);
    NotCreated("HideBanner", "banner", BannerId());
    return;
  }
  _banner->Hide();
}

bool AdsManager::ShowPlayOn() {
  if (!_playOn) {
    SolvanyLogger::Info("ShowPlayOn is called but PlayOn is not created or has been destroyed");
    return false;
  }
  // ShowInterstitial and ShowRewarded leave readiness to the unit; here it is asked first, and a
  // unit that is not ready gives false without a log line from this method.
  return _playOn->IsReady() ? _playOn->Show() : false;
}

void AdsManager::HidePlayOn() {
  if (!_playOn) {
    SolvanyLogger::Info("HidePlayOn is called but PlayOn is not created or has been destroyed");
    return;
  }
  if (_playOn->IsReady()) _playOn->Hide();
}

bool AdsManager::IsPlayOnReady() {
  if (!_playOn) {
    SolvanyLogger::Info("IsPlayOnReady is called but PlayOn is not created or has been destroyed");
    return false;
  }
  return _playOn->IsReady();
}

bool AdsManager::LinkLogoToRect(AudioLogoPosition position, Handle<UIRect> rectTransform,
                                Handle<Canvas> canvas) {
  if (!_playOn) return false;
  _playOn->LinkLogoToRect(position, rectTransform, canvas);
  return true;
}

// ---- disabling ---------------------------------------------------------------------------

void AdsManager::DisableAdType(AdType adType) {
  // The argument is the set and each single flag is what is looked for: All (7) disables the three
  // kinds, 5 disables banner and rewarded, and an empty set disables nothing. PlayOn and Adverty
  // are not affected.
  if (HasFlags(adType, AdType::Banner)) DisableBanner();
  if (HasFlags(adType, AdType::Rewarded)) DisableRewarded();
  if (HasFlags(adType, AdType::Interstitial)) DisableInterstitial();
}

void AdsManager::DisableBanner() {
  if (!_banner) return;
  // Dispose must come before reset: event subscriptions hold their own references to the unit, so
  // dropping this pointer alone would leave it alive and subscribed.
  _banner->Dispose();
  _banner.reset();
  // With the flag cleared, a later start-up run skips the banner instead of creating it again.
  RemoveFlag(_activeAdTypes, AdType::Banner);
}

void AdsManager::DisableInterstitial() {
  if (!_interstitial) return;
  _interstitial->Dispose();
  _interstitial.reset();
  RemoveFlag(_activeAdTypes, AdType::Interstitial);
}

void AdsManager::DisableRewarded() {
  if (!_rewarded) return;
  _rewarded->Dispose();
  _rewarded.reset();
  RemoveFlag(_activeAdTypes, AdType::Rewarded);
  // Undoes the subscription made in CreateRewarded, so OnRewardedAdLoaded is no longer raised
  // through it once the unit is gone.
  MediationService::RewardedCallbacks.OnAdLoadedEvent -= &AdsManager::InternalLoadedCallback;
}

}  // namespace Brindlo
