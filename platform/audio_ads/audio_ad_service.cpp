/*
 * Simulates an audio-ad network: units load after a drawn delay, play a spot for a fixed time,
 * then load again. Timed steps run as tasks on the service's thread, while sound and the start-up
 * events are queued for the dispatcher, which drains them on the main thread. One mutex guards the
 * shared state, and functions ending in Locked expect it to be held. A unit's generation number
 * rises whenever its load or playback changes, so a load or end task posted earlier finds a
 * different number and does nothing.
 */
#include "platform/audio_ads/audio_ad_service.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "platform/audio_ads/audio_ad_dispatcher.h"
#include "platform/services/process_singleton.h"
#include "platform/services/random_draw.h"
#include "platform/services/service_clock.h"

AudioAdService& AudioAdService::Get() {
  return ProcessSingleton<AudioAdService>::Get(
      [] { return new AudioAdService(AudioAdsProfile{}, ServiceThreadMode::Stepped); });
}

// An existing service is changed in place, so the reference that ad units were created with stays
// valid.
void AudioAdService::Configure(AudioAdsProfile profile, ServiceThreadMode mode) {
  ProcessSingleton<AudioAdService>::MakeOrChange(
      [&] { return new AudioAdService(profile, mode); },
      [&](AudioAdService& service) { service.Reconfigure(std::move(profile), mode); });
}

void AudioAdService::Reconfigure(AudioAdsProfile profile, ServiceThreadMode mode) {
  std::unique_ptr<ServiceThread> old;
  {
    std::lock_guard lock(mutex_);
    rng_.seed(profile.seed);
    profile_ = std::move(profile);
    ResetLocked();
    old = std::move(thread_);
    thread_ = std::make_unique<ServiceThread>("audioads", mode);
  }
  old.reset();  // joined outside the lock: its last task may still need it
}

AudioAdService::AudioAdService(AudioAdsProfile profile, ServiceThreadMode mode)
    : profile_(std::move(profile)),
      rng_(profile_.seed),
      thread_(std::make_unique<ServiceThread>("audioads", mode)) {}

// The unit counter is deliberately not among the fields reset here: a unit made before a reset
// keeps an id that no longer matches an entry, rather than one given to a newer unit.
void AudioAdService::ResetLocked() {
  starting_ = initialized_ = paused_ = false;
  storeId_.clear();
  consent_ = {};
  units_.clear();
  forced_.clear();
  impressions_ = 0;
  mainQueue_.clear();
  dispatcher_.Reset();
}

// ---- start-up ------------------------------------------------------------------

void AudioAdService::Initialize(const std::string& apiKey, const std::string& storeId) {
  // The object is made before the main lock is taken, because DispatcherObject locks the mutex
  // itself. Without an engine there is no dispatcher, and queued tasks stay in the queue until one
  // drains it.
  if (Engine::Exists() && !DispatcherObject()) {
    GameObject& object = GameObject::Create(DispatcherName);
    object.AddComponent<AudioAdDispatcher>();
    Engine::Get().KeepAcrossScenes(object);
    std::lock_guard lock(mutex_);
    dispatcher_ = Handle<GameObject>(object);
  }
  std::lock_guard lock(mutex_);
  if (starting_ || initialized_) return;
  starting_ = true;
  storeId_ = storeId;
  std::optional<AudioAdsInitFailure> failure = profile_.initFailure;
  // A failure set in the profile takes precedence over the empty key's code 1.
  if (!failure && apiKey.empty()) failure = AudioAdsInitFailure{1, "The API key is empty"};
  thread_->PostAfter(profile_.initDelaySeconds, [this, failure] {
    std::lock_guard lock(mutex_);
    // Cleared on failure as well, so that Initialize can be called again after a failed start.
    starting_ = false;
    if (failure) {
      Debug::LogWarning(
          fmt::format("audioads: start-up failed ({}: {})", failure->code, failure->message));
      QueueMainLocked([failure](AudioAdDispatcher&) {
        OnInitializationFailed.Invoke(failure->code, failure->message);
      });
      return;
    }
    FinishStartupLocked();
  });
}

void AudioAdService::FinishStartupLocked() {
  initialized_ = true;
  // Units created before start-up finished have waited as Idle; later ones are loaded by
  // CreateAdUnit.
  for (auto& [id, unit] : units_)
    if (unit.state == UnitState::Idle) LoadLocked(id, unit, 0);
  Debug::Log("audioads: initialised");
  QueueMainLocked([](AudioAdDispatcher&) { OnInitializationFinished.Invoke(); });
}

bool AudioAdService::IsInitialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}

std::string AudioAdService::StoreId() const {
  std::lock_guard lock(mutex_);
  return storeId_;
}

std::shared_ptr<AudioAdUnit> AudioAdService::CreateAdUnit(AudioAdUnitType type) {
  std::lock_guard lock(mutex_);
  int id = nextUnit_++;
  auto unit = std::make_shared<AudioAdUnit>(*this, type, id);
  Unit& state = units_[id];
  // The entry does not own the unit: the impression task has to lock this reference, and gets
  // nothing once the caller has let the unit go.
  state.unit = unit;
  state.type = type;
  if (initialized_) LoadLocked(id, state, 0);
  return unit;
}

// ---- consent and pause ------------------------------------------------------------

void AudioAdService::SetGdprConsent(bool consent, const std::string& consentString) {
  std::lock_guard lock(mutex_);
  consent_.gdprConsent = consent;
  consent_.gdprConsentString = consentString;
}

void AudioAdService::SetDoNotSell(bool doNotSell, const std::string& usPrivacyString) {
  std::lock_guard lock(mutex_);
  consent_.doNotSell = doNotSell;
  consent_.doNotSellString = usPrivacyString;
}

void AudioAdService::SetIsChildDirected(bool childDirected) {
  std::lock_guard lock(mutex_);
  consent_.childDirected = childDirected;
}

AudioAdConsent AudioAdService::Consent() const {
  std::lock_guard lock(mutex_);
  return consent_;
}

void AudioAdService::OnApplicationPause(bool paused) {
  std::lock_guard lock(mutex_);
  // A repeated call with the same state must not go on: a second pause would compute the remaining
  // time again from an end that no longer holds.
  if (paused == paused_) return;
  paused_ = paused;
  for (auto& [id, unit] : units_) {
    if (unit.state != UnitState::Playing) continue;
    // Voids the end task already posted. A 10 s spot paused after 4 s keeps 6 s; resumed at clock
    // time 100, it ends at 106 through a new task.
    ++unit.generation;
    if (paused) {
      unit.remaining = std::max(0.0, unit.ends - ServiceClock::Now());
      QueueMainLocked([](AudioAdDispatcher& d) { d.PauseSpot(); });
    } else {
      unit.ends = ServiceClock::Now() + unit.remaining;
      PostEnd(id, unit.generation, unit.remaining);
      QueueMainLocked([](AudioAdDispatcher& d) { d.ResumeSpot(); });
    }
  }
}

bool AudioAdService::IsPaused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

Handle<GameObject> AudioAdService::DispatcherObject() const {
  std::lock_guard lock(mutex_);
  return dispatcher_;
}

// ---- units ------------------------------------------------------------------------------

void AudioAdService::SetLogo(int id, const AudioLogoPlacement& logo) {
  std::lock_guard lock(mutex_);
  if (auto it = units_.find(id); it != units_.end()) it->second.logo = logo;
}

AudioLogoPlacement AudioAdService::Logo(int id) const {
  std::lock_guard lock(mutex_);
  auto it = units_.find(id);
  return it == units_.end() ? AudioLogoPlacement{} : it->second.logo;
}

bool AudioAdService::IsAdAvailable(int id) const {
  std::lock_guard lock(mutex_);
  auto it = units_.find(id);
  return it != units_.end() && it->second.state == UnitState::Available;
}

bool AudioAdService::IsPlaying(int id) const {
  std::lock_guard lock(mutex_);
  auto it = units_.find(id);
  return it != units_.end() && it->second.state == UnitState::Playing;
}

void AudioAdService::LoadLocked(int id, Unit& unit, double delay) {
  unit.state = UnitState::Loading;
  const std::uint64_t generation = ++unit.generation;
  double latency = DrawLatency(profile_.loadLatencyMin, profile_.loadLatencyMax, rng_);
  // Drawn even when a forced result replaces it below, so forcing an outcome does not leave out
  // this draw.
  bool fill = DrawChance(profile_.fillRate, rng_);
  if (!forced_.empty()) {
    fill = forced_.front();
    forced_.erase(forced_.begin());
  }
  // The outcome is settled when the load starts and only takes effect here. If the load was posted
  // with generation 3 and the unit is disposed meanwhile, the number is 4 and the task stops.
  thread_->PostAfter(delay + latency, [this, id, generation, fill] {
    std::lock_guard lock(mutex_);
    auto it = units_.find(id);
    if (it == units_.end() || it->second.generation != generation) return;
    if (fill) {
      it->second.state = UnitState::Available;
    } else {
      // Without a fill the unit stays in Loading and tries again: with a retry time of 5 s and a
      // new latency of 0.5 s, the next outcome comes 5.5 s later.
      LoadLocked(id, it->second, profile_.retrySeconds);
    }
  });
}

void AudioAdService::ShowAd(int id) {
  std::lock_guard lock(mutex_);
  auto it = units_.find(id);
  // Showing an ad uses up the loaded one; a call while the unit is loading or already playing is
  // ignored.
  if (it == units_.end() || it->second.state != UnitState::Available) return;
  Unit& unit = it->second;
  unit.state = UnitState::Playing;
  const std::uint64_t generation = ++unit.generation;
  const AudioAdUnitType type = unit.type;
  const std::string placement = profile_.placementId;
  const double revenue = profile_.revenue;
  unit.ends = ServiceClock::Now() + profile_.spotSeconds;
  unit.remaining = profile_.spotSeconds;
  QueueMainLocked([seconds = profile_.spotSeconds](AudioAdDispatcher& d) { d.PlaySpot(seconds); });
  Debug::Log(fmt::format("audioads: playing the {} spot ({:.1f} s)", AudioAdUnitTypeName(type),
                         profile_.spotSeconds));
  // The impression counts once the spot has started, also if it is paused later.
  thread_->PostAfter(profile_.displayLatencySeconds, [this, id, type, placement, revenue] {
    // This task does not compare generations, so closing the ad before the display latency has
    // passed still leaves the impression counted; disposing of the unit prevents it. The listener
    // is called after the lock is released, on the service's thread, so its handler may call the
    // service again.
    std::shared_ptr<AudioAdUnit> target;
    {
      std::lock_guard lock(mutex_);
      auto found = units_.find(id);
      if (found == units_.end() || found->second.state == UnitState::Disposed) return;
      target = found->second.unit.lock();
      ++impressions_;
    }
    Debug::Log(fmt::format("audioads: impression of the {} at {} ({} per mille)",
                           AudioAdUnitTypeName(type), placement, revenue));
    if (target) target->listener.OnImpression.Invoke(AudioImpressionData{placement, type, revenue});
  });
  // Shown during a pause, the spot is started and paused at once, in that queue order. No end task
  // is posted: the full length stays in `remaining`, and OnApplicationPause posts the end on
  // resuming.
  if (paused_) {
    ++unit.generation;
    QueueMainLocked([](AudioAdDispatcher& d) { d.PauseSpot(); });
    return;
  }
  PostEnd(id, generation, profile_.spotSeconds);
}

// Ends the spot only if the unit has not been paused, closed or disposed of since; each of these
// raises the generation.
void AudioAdService::PostEnd(int id, std::uint64_t generation, double after) {
  thread_->PostAfter(after, [this, id, generation] {
    std::lock_guard lock(mutex_);
    auto it = units_.find(id);
    if (it == units_.end() || it->second.generation != generation) return;
    EndLocked(id, it->second);
  });
}

// Shared by the natural end and CloseAd. Loading again also raises the generation, so after an
// early close the end task still waiting cannot cut off a later spot.
void AudioAdService::EndLocked(int id, Unit& unit) {
  QueueMainLocked([](AudioAdDispatcher& d) { d.StopSpot(); });
  LoadLocked(id, unit, 0);
}

void AudioAdService::CloseAd(int id) {
  std::lock_guard lock(mutex_);
  auto it = units_.find(id);
  if (it == units_.end() || it->second.state != UnitState::Playing) return;
  EndLocked(id, it->second);
}

void AudioAdService::DisposeUnit(int id) {
  std::lock_guard lock(mutex_);
  auto it = units_.find(id);
  if (it == units_.end()) return;
  if (it->second.state == UnitState::Playing)
    QueueMainLocked([](AudioAdDispatcher& d) { d.StopSpot(); });
  // The entry stays in the map as Disposed until the next reset. The raised generation stops a
  // pending load from making the unit available again.
  it->second.state = UnitState::Disposed;
  ++it->second.generation;
}

std::optional<AudioAdView> AudioAdService::Playing() const {
  std::lock_guard lock(mutex_);
  for (const auto& [id, unit] : units_) {
    if (unit.state != UnitState::Playing) continue;
    // During a pause the end time is out of date, so the time left comes from the amount saved
    // when pausing.
    double left = paused_ ? unit.remaining : std::max(0.0, unit.ends - ServiceClock::Now());
    return AudioAdView{unit.type, unit.logo, left, paused_};
  }
  return std::nullopt;
}

int AudioAdService::ImpressionCount() const {
  std::lock_guard lock(mutex_);
  return impressions_;
}

void AudioAdService::ForceNextLoad(bool fill) {
  std::lock_guard lock(mutex_);
  // Results are used in order, one for each load, retries included: with false and then true
  // queued, a unit's first load stays empty and its retry fills, if no other unit loads in
  // between.
  forced_.push_back(fill);
}

std::thread::id AudioAdService::ThreadId() const {
  std::lock_guard lock(mutex_);
  return thread_->Id();
}

// ---- the main thread's part -------------------------------------------------------------

void AudioAdService::QueueMainLocked(MainThreadTask task) {
  // Order matters here: a pause must reach the dispatcher after the play it belongs to.
  mainQueue_.push_back(std::move(task));
}

void AudioAdService::DrainMainThread(AudioAdDispatcher& dispatcher) {
  std::vector<MainThreadTask> tasks;
  {
    std::lock_guard lock(mutex_);
    // Taking the whole queue lets the tasks run without the lock, so an event handler may call the
    // service. Whatever it queues waits for the next drain.
    tasks.swap(mainQueue_);
  }
  for (MainThreadTask& task : tasks) task(dispatcher);
}
