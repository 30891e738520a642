#include "platform/mediation/mediation_service.h"

#include <algorithm>
#include <atomic>

#include "engine/log/log.h"
#include "platform/services/service_clock.h"

namespace {

std::mutex& CreationMutex() {
  static std::mutex mutex;
  return mutex;
}

std::atomic<MediationService*>& Current() {
  static std::atomic<MediationService*> current{nullptr};
  return current;
}

int FormatIndex(MediationAdFormat format) {
  return static_cast<int>(format);
}

}  // namespace

// ---- the process's service ----------------------------------------------------

MediationService& MediationService::Get() {
  if (MediationService* s = Current().load(std::memory_order_acquire)) return *s;
  std::lock_guard lock(CreationMutex());
  if (!Slot()) {
    Slot().reset(new MediationService(MediationProfile{}, ServiceThreadMode::Stepped));
    Current().store(Slot().get(), std::memory_order_release);
  }
  return *Slot();
}

void MediationService::Configure(MediationProfile profile, ServiceThreadMode mode) {
  std::lock_guard creation(CreationMutex());
  if (!Slot()) {
    Slot().reset(new MediationService(std::move(profile), mode));
    Current().store(Slot().get(), std::memory_order_release);
    return;
  }
  MediationService& s = *Slot();
  std::unique_ptr<ServiceThread> old;
  {
    std::lock_guard lock(s.mutex_);
    s.rng_.seed(profile.seed);
    s.profile_ = std::move(profile);
    if (s.thread_->mode() != mode) {
      old = std::move(s.thread_);
      s.thread_ = std::make_unique<ServiceThread>("mediation", mode);
    }
  }
  old.reset();  // joined outside the lock: its last task may still need it
}

std::unique_ptr<MediationService>& MediationService::Slot() {
  // Never destroyed: vendor threads may still be running when the process
  // ends, and their tasks refer to the service.
  static auto* slot = new std::unique_ptr<MediationService>();
  return *slot;
}

MediationService::MediationService(MediationProfile profile, ServiceThreadMode mode)
    : profile_(std::move(profile)),
      rng_(profile_.seed),
      thread_(std::make_unique<ServiceThread>("mediation", mode)) {}

MediationService::~MediationService() = default;

std::string MediationService::Key(MediationAdFormat format, const std::string& adUnitId) {
  return std::string(AdFormatLabel(format)) + ":" + adUnitId;
}

MediationService::Unit& MediationService::UnitOf(MediationAdFormat format,
                                                 const std::string& adUnitId) {
  Unit& unit = units_[Key(format, adUnitId)];
  unit.format = format;
  return unit;
}

const MediationService::Unit* MediationService::FindUnit(MediationAdFormat format,
                                                         const std::string& adUnitId) const {
  auto it = units_.find(Key(format, adUnitId));
  return it == units_.end() ? nullptr : &it->second;
}

const MediationFormatProfile& MediationService::FormatProfile(MediationAdFormat format) const {
  switch (format) {
    case MediationAdFormat::Interstitial:
      return profile_.interstitial;
    case MediationAdFormat::Rewarded:
      return profile_.rewarded;
    case MediationAdFormat::Banner:
      return profile_.banner;
  }
  return profile_.interstitial;
}

// ---- set-up ---------------------------------------------------------------------

void MediationService::SetHasUserConsent(bool consent) {
  std::lock_guard lock(mutex_);
  hasUserConsent_ = consent;
}
bool MediationService::HasUserConsent() const {
  std::lock_guard lock(mutex_);
  return hasUserConsent_.value_or(false);
}
void MediationService::SetDoNotSell(bool doNotSell) {
  std::lock_guard lock(mutex_);
  doNotSell_ = doNotSell;
}
bool MediationService::IsDoNotSell() const {
  std::lock_guard lock(mutex_);
  return doNotSell_.value_or(false);
}
void MediationService::SetIsAgeRestrictedUser(bool restricted) {
  std::lock_guard lock(mutex_);
  ageRestricted_ = restricted;
}
bool MediationService::IsAgeRestrictedUser() const {
  std::lock_guard lock(mutex_);
  return ageRestricted_.value_or(false);
}
void MediationService::SetSdkKey(std::string key) {
  std::lock_guard lock(mutex_);
  sdkKey_ = std::move(key);
}
bool MediationService::HasSdkKey() const {
  std::lock_guard lock(mutex_);
  return !sdkKey_.empty();
}

void MediationService::InitializeSdk() {
  ServiceClock::AttachToEngine();
  std::lock_guard lock(mutex_);
  if (initializing_) {
    Debug::LogWarning("mediation: initialisation was already started");
    return;
  }
  initializing_ = true;
  consentAtInit_ = MediationConsent{hasUserConsent_, doNotSell_, ageRestricted_};
  if (sdkKey_.empty()) Debug::LogWarning("mediation: initialising without an SDK key");
  MediationSdkConfiguration config;
  config.countryCode = profile_.countryCode;
  thread_->PostAfter(profile_.initDelaySeconds, [this, config] {
    {
      std::lock_guard inner(mutex_);
      initialized_ = true;
    }
    OnSdkInitializedEvent.Invoke(config);
  });
}

bool MediationService::IsInitialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}

MediationConsent MediationService::ConsentAtInitialization() const {
  std::lock_guard lock(mutex_);
  return consentAtInit_;
}

void MediationService::ShowMediationDebugger() {
  std::lock_guard lock(mutex_);
  debuggerShown_ = true;
}
void MediationService::HideMediationDebugger() {
  std::lock_guard lock(mutex_);
  debuggerShown_ = false;
}
bool MediationService::IsDebuggerShown() const {
  std::lock_guard lock(mutex_);
  return debuggerShown_;
}

// ---- loads --------------------------------------------------------------------------

MediationService::LoadOutcome MediationService::DrawLoad(Unit& unit, const std::string& adUnitId) {
  const MediationFormatProfile& fp = FormatProfile(unit.format);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  LoadOutcome out;
  out.latency = fp.loadLatencyMin + (fp.loadLatencyMax - fp.loadLatencyMin) * uniform(rng_);
  out.fill = uniform(rng_) < fp.fillRate;
  out.code = MediationErrorCode::NoFill;
  if (!unit.forced.empty()) {
    out.fill = unit.forced.front().fill;
    out.code = unit.forced.front().code;
    unit.forced.pop_front();
  }
  const std::string& network = profile_.networks[rng_() % profile_.networks.size()];
  out.ad.adUnitIdentifier = adUnitId;
  out.ad.adFormat = std::string(AdFormatLabel(unit.format));
  out.ad.networkName = network;
  out.ad.networkPlacement = network + " " + out.ad.adFormat;
  out.ad.creativeIdentifier = "creative-" + std::to_string(nextCreative_++);
  out.ad.revenue = fp.revenue;
  return out;
}

void MediationService::LoadFullscreen(MediationAdFormat format, const std::string& adUnitId) {
  std::lock_guard lock(mutex_);
  loads_.push_back({format, adUnitId, ServiceClock::Now(), std::this_thread::get_id()});
  Unit& unit = UnitOf(format, adUnitId);
  if (unit.state != Unit::State::Idle) return;
  unit.state = Unit::State::Loading;
  std::uint64_t generation = ++unit.generation;
  LoadOutcome outcome = DrawLoad(unit, adUnitId);
  thread_->PostAfter(outcome.latency, [this, format, adUnitId, generation, outcome] {
    FinishFullscreenLoad(format, adUnitId, generation, outcome);
  });
}

void MediationService::FinishFullscreenLoad(MediationAdFormat format, std::string adUnitId,
                                            std::uint64_t generation, LoadOutcome outcome) {
  {
    std::lock_guard lock(mutex_);
    auto it = units_.find(Key(format, adUnitId));
    if (it == units_.end()) return;
    Unit& unit = it->second;
    if (unit.generation != generation || unit.state != Unit::State::Loading) return;
    unit.state = outcome.fill ? Unit::State::Ready : Unit::State::Idle;
    if (outcome.fill) unit.ad = outcome.ad;
  }
  if (outcome.fill)
    RaiseLoaded(format, adUnitId, outcome.ad);
  else
    RaiseLoadFailed(format, adUnitId, {outcome.code, "No ad to show"});
}

void MediationService::LoadInterstitial(const std::string& adUnitId) {
  LoadFullscreen(MediationAdFormat::Interstitial, adUnitId);
}
void MediationService::LoadRewardedAd(const std::string& adUnitId) {
  LoadFullscreen(MediationAdFormat::Rewarded, adUnitId);
}

bool MediationService::IsInterstitialReady(const std::string& adUnitId) const {
  std::lock_guard lock(mutex_);
  const Unit* unit = FindUnit(MediationAdFormat::Interstitial, adUnitId);
  return unit && unit->state == Unit::State::Ready;
}
bool MediationService::IsRewardedAdReady(const std::string& adUnitId) const {
  std::lock_guard lock(mutex_);
  const Unit* unit = FindUnit(MediationAdFormat::Rewarded, adUnitId);
  return unit && unit->state == Unit::State::Ready;
}

// ---- fullscreen shows -------------------------------------------------------------

void MediationService::ShowInterstitial(const std::string& adUnitId, const std::string& placement,
                                        const std::string& /*customData*/) {
  ShowFullscreen(MediationAdFormat::Interstitial, adUnitId, placement);
}
void MediationService::ShowRewardedAd(const std::string& adUnitId, const std::string& placement,
                                      const std::string& /*customData*/) {
  ShowFullscreen(MediationAdFormat::Rewarded, adUnitId, placement);
}

void MediationService::PostDisplayFailed(MediationAdFormat format, const std::string& adUnitId,
                                         MediationErrorCode code, std::string message,
                                         MediationAdInfo ad) {
  thread_->Post([this, format, adUnitId, code, message, ad] {
    RaiseDisplayFailed(format, adUnitId, {code, message}, ad);
  });
}

void MediationService::ShowFullscreen(MediationAdFormat format, const std::string& adUnitId,
                                      const std::string& placement) {
  std::lock_guard lock(mutex_);
  Unit& unit = UnitOf(format, adUnitId);
  if (showing_) {
    PostDisplayFailed(format, adUnitId, MediationErrorCode::FullscreenAdAlreadyShowing,
                      "Another fullscreen ad is already showing", unit.ad);
    return;
  }
  if (unit.state != Unit::State::Ready) {
    PostDisplayFailed(format, adUnitId, MediationErrorCode::FullscreenAdNotReady,
                      "No ad is ready to show", MediationAdInfo{});
    return;
  }
  unit.ad.placement = placement;
  if (unit.failNextShow) {
    unit.failNextShow = false;
    unit.state = Unit::State::Idle;
    PostDisplayFailed(format, adUnitId, MediationErrorCode::AdDisplayFailed,
                      "The ad failed to display", unit.ad);
    return;
  }
  unit.state = Unit::State::Showing;
  std::uint64_t showId = nextShowId_++;
  double start = profile_.displayLatencySeconds;
  showing_ = Showing{showId, format, adUnitId, unit.ad,
                     ServiceClock::Now() + start + profile_.fullscreenSeconds};
  thread_->PostAfter(start, [this, showId] { DisplayFullscreen(showId); });
  if (profile_.autoClose)
    thread_->PostAfter(start + profile_.fullscreenSeconds,
                       [this, showId] { FinishFullscreen(showId, false); });
}

void MediationService::DisplayFullscreen(std::uint64_t showId) {
  Showing shown;
  {
    std::lock_guard lock(mutex_);
    if (!showing_ || showing_->id != showId) return;
    shown = *showing_;
    ++paid_[FormatIndex(shown.format)];
    // Revenue is its own task, so a displayed handler that throws cannot lose it.
    thread_->Post([shown] {
      auto& event = shown.format == MediationAdFormat::Rewarded
                        ? RewardedCallbacks.OnAdRevenuePaidEvent
                        : InterstitialCallbacks.OnAdRevenuePaidEvent;
      event.Invoke(shown.adUnitId, shown.ad);
    });
  }
  if (shown.format == MediationAdFormat::Rewarded)
    RewardedCallbacks.OnAdDisplayedEvent.Invoke(shown.adUnitId, shown.ad);
  else
    InterstitialCallbacks.OnAdDisplayedEvent.Invoke(shown.adUnitId, shown.ad);
}

void MediationService::FinishFullscreen(std::uint64_t showId, bool closedEarly) {
  Showing shown;
  {
    std::lock_guard lock(mutex_);
    if (!showing_ || showing_->id != showId) return;
    shown = *showing_;
    showing_.reset();
    Unit& unit = UnitOf(shown.format, shown.adUnitId);
    if (unit.state == Unit::State::Showing) unit.state = Unit::State::Idle;
    // Hidden follows the reward as a task of its own.
    thread_->Post([shown] {
      auto& event = shown.format == MediationAdFormat::Rewarded
                        ? RewardedCallbacks.OnAdHiddenEvent
                        : InterstitialCallbacks.OnAdHiddenEvent;
      event.Invoke(shown.adUnitId, shown.ad);
    });
  }
  bool rewarded = shown.format == MediationAdFormat::Rewarded;
  if (rewarded && !closedEarly)
    RewardedCallbacks.OnAdReceivedRewardEvent.Invoke(shown.adUnitId, MediationReward{}, shown.ad);
}

void MediationService::CloseFullscreenAd() {
  std::lock_guard lock(mutex_);
  if (!showing_) return;
  bool early = ServiceClock::Now() < showing_->ends - 1e-9;
  std::uint64_t showId = showing_->id;
  thread_->Post([this, showId, early] { FinishFullscreen(showId, early); });
}

// ---- banners ----------------------------------------------------------------------------

void MediationService::CreateBanner(const std::string& adUnitId, BannerPosition position) {
  std::lock_guard lock(mutex_);
  Unit& unit = UnitOf(MediationAdFormat::Banner, adUnitId);
  ++unit.generation;
  unit.created = true;
  unit.shown = false;
  unit.paid = false;
  unit.state = Unit::State::Idle;
  unit.position = position;
  StartBannerLoad(adUnitId, unit);
}

void MediationService::StartBannerLoad(const std::string& adUnitId, Unit& unit) {
  loads_.push_back(
      {MediationAdFormat::Banner, adUnitId, ServiceClock::Now(), std::this_thread::get_id()});
  if (unit.state == Unit::State::Idle) unit.state = Unit::State::Loading;
  std::uint64_t generation = unit.generation;
  LoadOutcome outcome = DrawLoad(unit, adUnitId);
  thread_->PostAfter(outcome.latency, [this, adUnitId, generation, outcome] {
    FinishBannerLoad(adUnitId, generation, outcome);
  });
}

void MediationService::FinishBannerLoad(std::string adUnitId, std::uint64_t generation,
                                        LoadOutcome outcome) {
  {
    std::lock_guard lock(mutex_);
    auto it = units_.find(Key(MediationAdFormat::Banner, adUnitId));
    if (it == units_.end() || !it->second.created || it->second.generation != generation) return;
    Unit& unit = it->second;
    if (outcome.fill) {
      unit.state = Unit::State::Ready;
      unit.ad = outcome.ad;
      unit.paid = false;
      if (unit.shown)
        thread_->Post([this, adUnitId, generation] { PayBanner(adUnitId, generation); });
      thread_->PostAfter(profile_.bannerRefreshSeconds, [this, adUnitId, generation] {
        std::lock_guard inner(mutex_);
        auto found = units_.find(Key(MediationAdFormat::Banner, adUnitId));
        if (found != units_.end() && found->second.created &&
            found->second.generation == generation)
          StartBannerLoad(adUnitId, found->second);
      });
    } else if (unit.state == Unit::State::Loading) {
      unit.state = Unit::State::Idle;  // a failed refresh keeps the ad on screen
    }
  }
  if (outcome.fill) {
    BannerCallbacks.OnAdLoadedEvent.Invoke(adUnitId, outcome.ad);
  } else {
    BannerCallbacks.OnAdLoadFailedEvent.Invoke(adUnitId, {outcome.code, "No ad to show"});
  }
}

void MediationService::PayBanner(std::string adUnitId, std::uint64_t generation) {
  MediationAdInfo ad;
  {
    std::lock_guard lock(mutex_);
    auto it = units_.find(Key(MediationAdFormat::Banner, adUnitId));
    if (it == units_.end()) return;
    Unit& unit = it->second;
    if (!unit.created || unit.generation != generation || !unit.shown || unit.paid ||
        unit.state != Unit::State::Ready)
      return;
    unit.paid = true;
    ++paid_[FormatIndex(MediationAdFormat::Banner)];
    ad = unit.ad;
  }
  BannerCallbacks.OnAdRevenuePaidEvent.Invoke(adUnitId, ad);
}

void MediationService::ShowBanner(const std::string& adUnitId) {
  std::lock_guard lock(mutex_);
  auto it = units_.find(Key(MediationAdFormat::Banner, adUnitId));
  if (it == units_.end() || !it->second.created) {
    Debug::LogWarning("mediation: banner " + adUnitId + " is shown before it was created");
    return;
  }
  Unit& unit = it->second;
  unit.shown = true;
  if (unit.state == Unit::State::Ready && !unit.paid) {
    std::uint64_t generation = unit.generation;
    thread_->Post([this, adUnitId, generation] { PayBanner(adUnitId, generation); });
  }
}

void MediationService::HideBanner(const std::string& adUnitId) {
  std::lock_guard lock(mutex_);
  auto it = units_.find(Key(MediationAdFormat::Banner, adUnitId));
  if (it != units_.end()) it->second.shown = false;
}

void MediationService::DestroyBanner(const std::string& adUnitId) {
  std::lock_guard lock(mutex_);
  auto it = units_.find(Key(MediationAdFormat::Banner, adUnitId));
  if (it == units_.end()) return;
  Unit& unit = it->second;
  ++unit.generation;
  unit.created = false;
  unit.shown = false;
  unit.state = Unit::State::Idle;
}

// ---- local extra parameters ------------------------------------------------------------

void MediationService::SetInterstitialLocalExtraParameter(const std::string& adUnitId,
                                                          const std::string& key, std::any value) {
  std::lock_guard lock(mutex_);
  UnitOf(MediationAdFormat::Interstitial, adUnitId).extras[key] = std::move(value);
}
void MediationService::SetRewardedAdLocalExtraParameter(const std::string& adUnitId,
                                                        const std::string& key, std::any value) {
  std::lock_guard lock(mutex_);
  UnitOf(MediationAdFormat::Rewarded, adUnitId).extras[key] = std::move(value);
}
void MediationService::SetBannerLocalExtraParameter(const std::string& adUnitId,
                                                    const std::string& key, std::any value) {
  std::lock_guard lock(mutex_);
  UnitOf(MediationAdFormat::Banner, adUnitId).extras[key] = std::move(value);
}

std::any MediationService::LocalExtraParameter(MediationAdFormat format,
                                               const std::string& adUnitId,
                                               const std::string& key) const {
  std::lock_guard lock(mutex_);
  const Unit* unit = FindUnit(format, adUnitId);
  if (!unit) return {};
  auto it = unit->extras.find(key);
  return it == unit->extras.end() ? std::any() : it->second;
}

// ---- views ----------------------------------------------------------------------------------

std::optional<FullscreenAdView> MediationService::ShowingFullscreenAd() const {
  std::lock_guard lock(mutex_);
  if (!showing_) return std::nullopt;
  return FullscreenAdView{showing_->format, showing_->adUnitId, showing_->ad.networkName,
                          std::max(0.0, showing_->ends - ServiceClock::Now())};
}

std::vector<BannerView> MediationService::Banners() const {
  std::lock_guard lock(mutex_);
  std::vector<BannerView> out;
  for (const auto& [key, unit] : units_) {
    if (unit.format != MediationAdFormat::Banner || !unit.created || !unit.shown) continue;
    bool loaded = unit.state == Unit::State::Ready;
    out.push_back({key.substr(key.find(':') + 1), unit.position, loaded,
                   loaded ? unit.ad.networkName : std::string()});
  }
  return out;
}

bool MediationService::BannerExists(const std::string& adUnitId) const {
  std::lock_guard lock(mutex_);
  const Unit* unit = FindUnit(MediationAdFormat::Banner, adUnitId);
  return unit && unit->created;
}

// ---- test controls ----------------------------------------------------------------------------

void MediationService::ForceNextLoad(MediationAdFormat format, const std::string& adUnitId,
                                     bool fill, MediationErrorCode code) {
  std::lock_guard lock(mutex_);
  UnitOf(format, adUnitId).forced.push_back({fill, code});
}

void MediationService::FailNextShow(MediationAdFormat format, const std::string& adUnitId) {
  std::lock_guard lock(mutex_);
  UnitOf(format, adUnitId).failNextShow = true;
}

void MediationService::RaiseReward(const std::string& adUnitId) {
  std::lock_guard lock(mutex_);
  MediationAdInfo ad = UnitOf(MediationAdFormat::Rewarded, adUnitId).ad;
  thread_->Post([adUnitId, ad] {
    RewardedCallbacks.OnAdReceivedRewardEvent.Invoke(adUnitId, MediationReward{}, ad);
  });
}

std::vector<MediationLoadRequest> MediationService::LoadRequests() const {
  std::lock_guard lock(mutex_);
  return loads_;
}

std::thread::id MediationService::CallbackThreadId() const {
  std::lock_guard lock(mutex_);
  return thread_->Id();
}

ServiceThreadMode MediationService::ThreadMode() const {
  std::lock_guard lock(mutex_);
  return thread_->mode();
}

int MediationService::PaidImpressions(MediationAdFormat format) const {
  std::lock_guard lock(mutex_);
  return paid_[FormatIndex(format)];
}

// ---- raising callbacks ------------------------------------------------------------------------

void MediationService::RaiseLoaded(MediationAdFormat format, const std::string& id,
                                   const MediationAdInfo& ad) {
  if (format == MediationAdFormat::Rewarded)
    RewardedCallbacks.OnAdLoadedEvent.Invoke(id, ad);
  else
    InterstitialCallbacks.OnAdLoadedEvent.Invoke(id, ad);
}

void MediationService::RaiseLoadFailed(MediationAdFormat format, const std::string& id,
                                       const MediationErrorInfo& e) {
  if (format == MediationAdFormat::Rewarded)
    RewardedCallbacks.OnAdLoadFailedEvent.Invoke(id, e);
  else
    InterstitialCallbacks.OnAdLoadFailedEvent.Invoke(id, e);
}

void MediationService::RaiseDisplayFailed(MediationAdFormat format, const std::string& id,
                                          const MediationErrorInfo& e, const MediationAdInfo& ad) {
  if (format == MediationAdFormat::Rewarded)
    RewardedCallbacks.OnAdDisplayFailedEvent.Invoke(id, e, ad);
  else
    InterstitialCallbacks.OnAdDisplayFailedEvent.Invoke(id, e, ad);
}
