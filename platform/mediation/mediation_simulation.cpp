/*
 * Simulates the ad service as a state machine per ad unit, driven by delayed tasks on one
 * ServiceThread. A request changes the unit under mutex_, draws its outcome at once and posts a
 * task; the task locks again, checks that it still applies, updates the state and raises the
 * callback after unlocking. Tasks carry a unit generation or a show ID, so those overtaken by a
 * newer request drop out without effect. Fullscreen units go from Idle through Loading, Ready and
 * Showing back to Idle, with one fullscreen ad at a time across both formats, while banners stay
 * Ready and reload on a timer.
 */
#include "platform/mediation/mediation_simulation.h"

#include <algorithm>

#include "engine/log/log.h"
#include "platform/mediation/mediation_service.h"
#include "platform/services/random_draw.h"
#include "platform/services/service_clock.h"

namespace {

// The result indexes the paid counters, of which the debugger view copies three, so the
// enumerators have to stay within 0 to 2.
int FormatIndex(MediationAdFormat format) {
  return static_cast<int>(format);
}

bool IsRewarded(MediationAdFormat format) {
  return format == MediationAdFormat::Rewarded;
}

// This and the Raise helpers below send anything that is not rewarded to the interstitial
// callbacks, so banners must not come through here. Call them without mutex_ held: a handler may
// call back into the service, which takes that lock.
void RaiseLoaded(MediationAdFormat format, const std::string& id, const MediationAdInfo& ad) {
  if (IsRewarded(format))
    MediationService::RewardedCallbacks.OnAdLoadedEvent.Invoke(id, ad);
  else
    MediationService::InterstitialCallbacks.OnAdLoadedEvent.Invoke(id, ad);
}

void RaiseLoadFailed(MediationAdFormat format, const std::string& id, const MediationErrorInfo& e) {
  if (IsRewarded(format))
    MediationService::RewardedCallbacks.OnAdLoadFailedEvent.Invoke(id, e);
  else
    MediationService::InterstitialCallbacks.OnAdLoadFailedEvent.Invoke(id, e);
}

void RaiseDisplayFailed(MediationAdFormat format, const std::string& id,
                        const MediationErrorInfo& e, const MediationAdInfo& ad) {
  if (IsRewarded(format))
    MediationService::RewardedCallbacks.OnAdDisplayFailedEvent.Invoke(id, e, ad);
  else
    MediationService::InterstitialCallbacks.OnAdDisplayFailedEvent.Invoke(id, e, ad);
}

void RaiseDisplayed(MediationAdFormat format, const std::string& id, const MediationAdInfo& ad) {
  if (IsRewarded(format))
    MediationService::RewardedCallbacks.OnAdDisplayedEvent.Invoke(id, ad);
  else
    MediationService::InterstitialCallbacks.OnAdDisplayedEvent.Invoke(id, ad);
}

void RaiseRevenuePaid(MediationAdFormat format, const std::string& id, const MediationAdInfo& ad) {
  if (IsRewarded(format))
    MediationService::RewardedCallbacks.OnAdRevenuePaidEvent.Invoke(id, ad);
  else
    MediationService::InterstitialCallbacks.OnAdRevenuePaidEvent.Invoke(id, ad);
}

void RaiseHidden(MediationAdFormat format, const std::string& id, const MediationAdInfo& ad) {
  if (IsRewarded(format))
    MediationService::RewardedCallbacks.OnAdHiddenEvent.Invoke(id, ad);
  else
    MediationService::InterstitialCallbacks.OnAdHiddenEvent.Invoke(id, ad);
}

}  // namespace

// ---- state ----------------------------------------------------------------------

std::string MediationSimulation::Key(MediationAdFormat format, const std::string& adUnitId) {
  // The label prefix lets one ad unit ID have a separate unit for each format. MediationScreen
  // cuts the prefix off at the first colon, so the two must change together.
  return std::string(AdFormatLabel(format)) + ":" + adUnitId;
}

// Creates the unit when it is unknown, so merely showing an ad or setting a parameter for a new ID
// leaves an Idle entry behind. Use FindUnit where a lookup must not add one.
MediationSimulation::Unit& MediationSimulation::Ads::UnitOf(MediationAdFormat format,
                                                            const std::string& adUnitId) {
  Unit& unit = units[Key(format, adUnitId)];
  unit.format = format;
  return unit;
}

const MediationSimulation::Unit* MediationSimulation::Ads::FindUnit(
    MediationAdFormat format, const std::string& adUnitId) const {
  auto it = units.find(Key(format, adUnitId));
  return it == units.end() ? nullptr : &it->second;
}

MediationSimulation::Unit* MediationSimulation::Ads::FindUnit(MediationAdFormat format,
                                                              const std::string& adUnitId) {
  auto it = units.find(Key(format, adUnitId));
  return it == units.end() ? nullptr : &it->second;
}

// rng_ is seeded from the member because the parameter has been moved from by then, which requires
// profile_ to be declared before rng_.
MediationSimulation::MediationSimulation(MediationProfile profile, ServiceThreadMode mode)
    : profile_(std::move(profile)),
      rng_(profile_.seed),
      thread_(std::make_unique<ServiceThread>("mediation", mode)) {}

MediationSimulation::~MediationSimulation() {
  thread_.reset();  // joined first: its last task may still use the ads
}

void MediationSimulation::Reconfigure(MediationProfile profile, ServiceThreadMode mode) {
  std::unique_ptr<ServiceThread> old;
  {
    std::lock_guard lock(mutex_);
    // The seed is read before profile is moved away on the next line.
    rng_.seed(profile.seed);
    profile_ = std::move(profile);
    old = std::move(thread_);
    thread_ = std::make_unique<ServiceThread>("mediation", mode);
  }
  old.reset();  // joined outside the lock: its last task may still need it
  std::lock_guard lock(mutex_);
  // Cleared only after the old thread is gone, so whatever its last task wrote is wiped with the
  // rest.
  ads_ = Ads{};
  nextShowId_ = 1;
  nextCreative_ = 1;
}

const MediationFormatProfile& MediationSimulation::FormatProfile(MediationAdFormat format) const {
  switch (format) {
    case MediationAdFormat::Interstitial:
      return profile_.interstitial;
    case MediationAdFormat::Rewarded:
      return profile_.rewarded;
    case MediationAdFormat::Banner:
      return profile_.banner;
  }
  // Reached only by a value outside the three enumerators; it gives that path a return value.
  return profile_.interstitial;
}

// ---- initialisation ---------------------------------------------------------------

void MediationSimulation::Initialize(const MediationSettings& settings) {
  std::lock_guard lock(mutex_);
  // The flag stays set after initialisation has ended, so a late second call is refused as well;
  // Reconfigure clears it along with the other ad state.
  if (ads_.initializing) {
    Debug::LogWarning("mediation: initialisation was already started");
    return;
  }
  ads_.initializing = true;
  ads_.consentAtInit = settings.consent;
  if (settings.sdkKey.empty()) Debug::LogWarning("mediation: initialising without an SDK key");
  MediationSdkConfiguration config;
  config.countryCode = profile_.countryCode;
  // config is captured by value, so the event reports the country code as it was at this call even
  // if the profile changes during the delay.
  thread_->PostAfter(profile_.initDelaySeconds, [this, config] {
    {
      // The flag is set and the lock released before the event, so a handler already sees
      // IsInitialized() return true and can call the service.
      std::lock_guard inner(mutex_);
      ads_.initialized = true;
    }
    MediationService::OnSdkInitializedEvent.Invoke(config);
  });
}

// ---- loads --------------------------------------------------------------------------

MediationSimulation::LoadOutcome MediationSimulation::DrawLoad(Unit& unit,
                                                               const std::string& adUnitId) {
  const MediationFormatProfile& fp = FormatProfile(unit.format);
  LoadOutcome out;
  // Latency and fill are drawn even when a forced outcome replaces the fill below, so forcing one
  // does not shift the random sequence for later loads. The drawn latency applies either way.
  out.latency = DrawLatency(fp.loadLatencyMin, fp.loadLatencyMax, rng_);
  out.fill = DrawChance(fp.fillRate, rng_);
  out.code = MediationErrorCode::NoFill;
  // Forced outcomes form a queue: each load takes one from the front, and the fill rate applies
  // again once it is empty.
  if (!unit.forced.empty()) {
    out.fill = unit.forced.front().fill;
    out.code = unit.forced.front().code;
    unit.forced.pop_front();
  }
  // The profile must name at least one network, or this divides by zero. With three networks, a
  // draw of 7 picks index 1.
  const std::string& network = profile_.networks[rng_() % profile_.networks.size()];
  out.ad.adUnitIdentifier = adUnitId;
  out.ad.adFormat = std::string(AdFormatLabel(unit.format));
  out.ad.networkName = network;
  out.ad.networkPlacement = network + " " + out.ad.adFormat;
  // The number advances for unfilled loads too: if the second load fails, the third ad is
  // creative-3.
  out.ad.creativeIdentifier = "creative-" + std::to_string(nextCreative_++);
  out.ad.revenue = fp.revenue;
  return out;
}

void MediationSimulation::LoadFullscreen(MediationAdFormat format, const std::string& adUnitId) {
  std::lock_guard lock(mutex_);
  // Recorded before the state check, so requests that are then ignored appear in the log too, with
  // their time and calling thread.
  ads_.loads.push_back({format, adUnitId, ServiceClock::Now(), std::this_thread::get_id()});
  Unit& unit = ads_.UnitOf(format, adUnitId);
  if (unit.state != Unit::State::Idle) return;
  unit.state = Unit::State::Loading;
  // The new generation ties the task below to this request.
  std::uint64_t generation = ++unit.generation;
  LoadOutcome outcome = DrawLoad(unit, adUnitId);
  thread_->PostAfter(outcome.latency, [this, format, adUnitId, generation, outcome] {
    FinishFullscreenLoad(format, adUnitId, generation, outcome);
  });
}

void MediationSimulation::FinishFullscreenLoad(MediationAdFormat format, std::string adUnitId,
                                               std::uint64_t generation, LoadOutcome outcome) {
  {
    std::lock_guard lock(mutex_);
    Unit* unit = ads_.FindUnit(format, adUnitId);
    // A task whose unit has moved on ends here without a callback.
    if (!unit || unit->generation != generation || unit->state != Unit::State::Loading) return;
    // The state is final before the callback goes out: a loaded handler can show the ad at once,
    // and a failed one finds the unit Idle and can load again.
    unit->state = outcome.fill ? Unit::State::Ready : Unit::State::Idle;
    if (outcome.fill) unit->ad = outcome.ad;
  }
  if (outcome.fill)
    RaiseLoaded(format, adUnitId, outcome.ad);
  else
    RaiseLoadFailed(format, adUnitId, {outcome.code, "No ad to show"});
}

bool MediationSimulation::IsReady(MediationAdFormat format, const std::string& adUnitId) const {
  std::lock_guard lock(mutex_);
  const Unit* unit = ads_.FindUnit(format, adUnitId);
  return unit && unit->state == Unit::State::Ready;
}

// ---- fullscreen shows -------------------------------------------------------------

void MediationSimulation::PostDisplayFailed(MediationAdFormat format, const std::string& adUnitId,
                                            MediationErrorCode code, std::string message,
                                            MediationAdInfo ad) {
  thread_->Post([format, adUnitId, code, message, ad] {
    RaiseDisplayFailed(format, adUnitId, {code, message}, ad);
  });
}

void MediationSimulation::ShowFullscreen(MediationAdFormat format, const std::string& adUnitId,
                                         const std::string& placement) {
  std::lock_guard lock(mutex_);
  Unit& unit = ads_.UnitOf(format, adUnitId);
  // Tested before the unit's own state, so a Ready ad refused here stays Ready and can be shown
  // later.
  if (ads_.showing) {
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
  // Used up only by a show that would otherwise have succeeded. The ad is spent too: the unit goes
  // Idle and needs a new load.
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
  // At clock 100 with 0.5 s of latency and a 10 s run, shownAt is 100.5 and the ad ends at 110.5.
  const double shownAt = ServiceClock::Now() + start, length = profile_.fullscreenSeconds;
  // A rewarded ad becomes closable only at its end. For an interstitial the minimum keeps that
  // moment within the run, so an ad shorter than the skip time is closable when it ends.
  const double skip = IsRewarded(format) ? length : std::min(kInterstitialSkipSeconds, length);
  // Set now and not when the ad is displayed, so a second show during the latency is already
  // refused.
  ads_.showing =
      Showing{showId, format, adUnitId, unit.ad, shownAt + length, shownAt + skip, length};
  thread_->PostAfter(start, [this, showId] { DisplayFullscreen(showId); });
  // Falls due at the same moment as ends. Without autoClose the ad stays up until CloseFullscreen.
  if (profile_.autoClose)
    thread_->PostAfter(start + profile_.fullscreenSeconds,
                       [this, showId] { FinishFullscreen(showId, false); });
}

void MediationSimulation::DisplayFullscreen(std::uint64_t showId) {
  Showing shown;
  {
    std::lock_guard lock(mutex_);
    // A show closed during the latency is gone by now, or another has taken its place; it is then
    // neither counted nor paid.
    if (!ads_.showing || ads_.showing->id != showId) return;
    shown = *ads_.showing;
    ++ads_.paid[FormatIndex(shown.format)];
    // Revenue is its own task, so a displayed handler that throws cannot lose it.
    thread_->Post([shown] { RaiseRevenuePaid(shown.format, shown.adUnitId, shown.ad); });
  }
  RaiseDisplayed(shown.format, shown.adUnitId, shown.ad);
}

// Both the timer and the close button lead here. Whichever runs first clears showing, and the
// other then fails the ID check, so a show is rewarded and hidden at most once.
void MediationSimulation::FinishFullscreen(std::uint64_t showId, bool closedEarly) {
  Showing shown;
  {
    std::lock_guard lock(mutex_);
    if (!ads_.showing || ads_.showing->id != showId) return;
    shown = *ads_.showing;
    ads_.showing.reset();
    Unit& unit = ads_.UnitOf(shown.format, shown.adUnitId);
    // Idle before any handler runs, so a reward or hidden handler can load the next ad straight
    // away.
    if (unit.state == Unit::State::Showing) unit.state = Unit::State::Idle;
    // Hidden follows the reward as a task of its own.
    thread_->Post([shown] { RaiseHidden(shown.format, shown.adUnitId, shown.ad); });
  }
  if (IsRewarded(shown.format) && !closedEarly)
    MediationService::RewardedCallbacks.OnAdReceivedRewardEvent.Invoke(shown.adUnitId,
                                                                       MediationReward{}, shown.ad);
}

void MediationSimulation::CloseFullscreen() {
  std::lock_guard lock(mutex_);
  if (!ads_.showing) return;
  // Judged at the moment of the call, so a delay in the queue cannot turn an early close into a
  // rewarded one. The tolerance absorbs floating-point rounding: a close 1e-10 s before the end
  // counts as a full run.
  bool early = ServiceClock::Now() < ads_.showing->ends - 1e-9;
  std::uint64_t showId = ads_.showing->id;
  thread_->Post([this, showId, early] { FinishFullscreen(showId, early); });
}

// Raises a reward without any show and leaves the unit's state alone. The ad info is that of the
// last ad the unit held, or a default one if it never had any.
void MediationSimulation::RaiseReward(const std::string& adUnitId) {
  std::lock_guard lock(mutex_);
  MediationAdInfo ad = ads_.UnitOf(MediationAdFormat::Rewarded, adUnitId).ad;
  thread_->Post([adUnitId, ad] {
    MediationService::RewardedCallbacks.OnAdReceivedRewardEvent.Invoke(adUnitId, MediationReward{},
                                                                       ad);
  });
}

// ---- banners ----------------------------------------------------------------------------

void MediationSimulation::CreateBanner(const std::string& adUnitId, BannerPosition position) {
  std::lock_guard lock(mutex_);
  Unit& unit = ads_.UnitOf(MediationAdFormat::Banner, adUnitId);
  // Cuts off the load, refresh and payment tasks of an earlier banner with this ID. The unit
  // itself is reused, so its forced outcomes and extra parameters carry over.
  ++unit.generation;
  unit.created = true;
  unit.shown = false;
  unit.paid = false;
  unit.state = Unit::State::Idle;
  unit.position = position;
  StartBannerLoad(adUnitId, unit);
}

// The caller holds mutex_. Serves both the first load and the refreshes, and keeps the generation
// because a refresh belongs to the same banner.
void MediationSimulation::StartBannerLoad(const std::string& adUnitId, Unit& unit) {
  ads_.loads.push_back(
      {MediationAdFormat::Banner, adUnitId, ServiceClock::Now(), std::this_thread::get_id()});
  // A refresh finds the unit Ready and leaves it so, which keeps the current ad visible while the
  // next one loads.
  if (unit.state == Unit::State::Idle) unit.state = Unit::State::Loading;
  std::uint64_t generation = unit.generation;
  LoadOutcome outcome = DrawLoad(unit, adUnitId);
  thread_->PostAfter(outcome.latency, [this, adUnitId, generation, outcome] {
    FinishBannerLoad(adUnitId, generation, outcome);
  });
}

void MediationSimulation::FinishBannerLoad(std::string adUnitId, std::uint64_t generation,
                                           LoadOutcome outcome) {
  {
    std::lock_guard lock(mutex_);
    Unit* unit = ads_.FindUnit(MediationAdFormat::Banner, adUnitId);
    if (!unit || !unit->created || unit->generation != generation) return;
    if (outcome.fill) {
      unit->state = Unit::State::Ready;
      unit->ad = outcome.ad;
      // Each filled load is a new impression and can be paid once. If the banner is hidden now,
      // ShowBanner posts the payment later.
      unit->paid = false;
      if (unit->shown)
        thread_->Post([this, adUnitId, generation] { PayBanner(adUnitId, generation); });
      // The timer checks that this banner still exists but not that it is shown, so hidden banners
      // refresh as well. Its lock is taken in a later task, not inside the one held here.
      thread_->PostAfter(profile_.bannerRefreshSeconds, [this, adUnitId, generation] {
        std::lock_guard inner(mutex_);
        Unit* refreshed = ads_.FindUnit(MediationAdFormat::Banner, adUnitId);
        if (refreshed && refreshed->created && refreshed->generation == generation)
          StartBannerLoad(adUnitId, *refreshed);
      });
    } else if (unit->state == Unit::State::Loading) {
      unit->state = Unit::State::Idle;  // a failed refresh keeps the ad on screen
    }
  }
  auto& callbacks = MediationService::BannerCallbacks;
  if (outcome.fill)
    callbacks.OnAdLoadedEvent.Invoke(adUnitId, outcome.ad);
  else
    callbacks.OnAdLoadFailedEvent.Invoke(adUnitId, {outcome.code, "No ad to show"});
}

void MediationSimulation::PayBanner(std::string adUnitId, std::uint64_t generation) {
  MediationAdInfo ad;
  {
    std::lock_guard lock(mutex_);
    Unit* unit = ads_.FindUnit(MediationAdFormat::Banner, adUnitId);
    // Everything is checked again because the banner may have changed since the task was posted.
    // Show, hide and show in quick succession can queue two payments; the first sets paid and the
    // second stops here. If the banner is hidden when the task runs, paid stays false and the next
    // ShowBanner tries again.
    if (!unit || !unit->created || unit->generation != generation || !unit->shown || unit->paid ||
        unit->state != Unit::State::Ready)
      return;
    unit->paid = true;
    ++ads_.paid[FormatIndex(MediationAdFormat::Banner)];
    ad = unit->ad;
  }
  MediationService::BannerCallbacks.OnAdRevenuePaidEvent.Invoke(adUnitId, ad);
}

void MediationSimulation::ShowBanner(const std::string& adUnitId) {
  std::lock_guard lock(mutex_);
  Unit* unit = ads_.FindUnit(MediationAdFormat::Banner, adUnitId);
  if (!unit || !unit->created) {
    Debug::LogWarning("mediation: banner " + adUnitId + " is shown before it was created");
    return;
  }
  unit->shown = true;
  // Before the first ad arrives only the flag is set, and FinishBannerLoad posts the payment when
  // the load fills.
  if (unit->state == Unit::State::Ready && !unit->paid) {
    std::uint64_t generation = unit->generation;
    thread_->Post([this, adUnitId, generation] { PayBanner(adUnitId, generation); });
  }
}

void MediationSimulation::HideBanner(const std::string& adUnitId) {
  std::lock_guard lock(mutex_);
  if (Unit* unit = ads_.FindUnit(MediationAdFormat::Banner, adUnitId)) unit->shown = false;
}

// Keeps the entry instead of erasing it, because the generation must go on counting. If a banner
// of generation 1 were erased and created again, the new one would be generation 1 too, and a
// pending load of the old one would pass for its own.
void MediationSimulation::DestroyBanner(const std::string& adUnitId) {
  std::lock_guard lock(mutex_);
  Unit* unit = ads_.FindUnit(MediationAdFormat::Banner, adUnitId);
  if (!unit) return;
  ++unit->generation;
  unit->created = false;
  unit->shown = false;
  unit->state = Unit::State::Idle;
}

void MediationSimulation::SetLocalExtraParameter(MediationAdFormat format,
                                                 const std::string& adUnitId,
                                                 const std::string& key, std::any value) {
  std::lock_guard lock(mutex_);
  // Setting the same key again replaces its value, and the unit need not have been loaded or
  // created first.
  ads_.UnitOf(format, adUnitId).extras[key] = std::move(value);
}
