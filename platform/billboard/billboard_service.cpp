/*
 * Runs simulated billboard ads: a start posts a delayed task to the service thread that makes the
 * campaigns ready, and Measure then gives each surface its campaign, times how long it is in view
 * and records impressions. The mutex guards what the service thread shares, such as the run
 * number, the profile and the campaign state. The surface list and the camera are also changed
 * without it, so calls that touch them belong on one thread. Each start, stop or reconfiguration
 * takes a new run number, which makes tasks of earlier runs do nothing.
 */
#include "platform/billboard/billboard_service.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/camera/camera_brain.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/render/screen.h"
#include "platform/billboard/billboard_surface.h"
#include "platform/billboard/billboard_system.h"
#include "platform/services/process_singleton.h"
#include "platform/services/random_draw.h"
#include "platform/services/service_clock.h"

BillboardService& BillboardService::Get() {
  return ProcessSingleton<BillboardService>::Get(
      [] { return new BillboardService(BillboardProfile{}, ServiceThreadMode::Stepped); });
}

void BillboardService::Configure(BillboardProfile profile, ServiceThreadMode mode) {
  ProcessSingleton<BillboardService>::MakeOrChange(
      [&] { return new BillboardService(profile, mode); },
      [&](BillboardService& service) { service.Reconfigure(std::move(profile), mode); });
}

// Puts the service back to its state before any start, with a new profile and thread. Surfaces are
// forgotten too and must be added again.
void BillboardService::Reconfigure(BillboardProfile profile, ServiceThreadMode mode) {
  std::unique_ptr<ServiceThread> old;
  {
    std::lock_guard lock(mutex_);
    // Read the seed before the profile is moved from on the next line.
    rng_.seed(profile.seed);
    profile_ = std::move(profile);
    // A start-up task still waiting on the old thread sees a different run number and returns.
    ++run_;
    running_ = hasCampaigns_ = false;
    starts_.clear();
    impressions_.clear();
    old = std::move(thread_);
    thread_ = std::make_unique<ServiceThread>("billboard", mode);
  }
  old.reset();  // joined outside the lock: its last task may still need it
  camera_.Reset();
  surfaces_.clear();
  nextOrdinal_ = 0;
}

BillboardService::BillboardService(BillboardProfile profile, ServiceThreadMode mode)
    : profile_(std::move(profile)),
      rng_(profile_.seed),
      thread_(std::make_unique<ServiceThread>("billboard", mode)) {}

void BillboardService::Start(const std::string& apiKey, BillboardMode mode, bool restrictUserData,
                             const BillboardUserData& userData,
                             const std::vector<std::string>& features) {
  {
    std::lock_guard lock(mutex_);
    // A second start is ignored and not recorded, even when the first brought no campaigns;
    // Terminate must come first.
    if (running_) return;
    running_ = true;
    hasCampaigns_ = false;
    const std::uint64_t run = ++run_;
    starts_.push_back({apiKey, mode, restrictUserData, userData, features});
    // Drawn now rather than in the task, so the draws follow the order of the starts. An empty key
    // never fills and uses up no random number.
    const bool fill = !apiKey.empty() && DrawChance(profile_.fillRate, rng_);
    // The task locks the mutex held here, so it must not run inside this call.
    thread_->PostAfter(profile_.startLatencySeconds, [this, run, fill] {
      std::lock_guard lock(mutex_);
      // If this start took run 4, Terminate makes it 5 and the next start 6; the task still holds
      // 4 and stops here instead of ending the new start's wait early.
      if (run != run_ || !running_) return;
      if (!fill) {
        Debug::LogWarning("billboard: no campaigns for this app");
        return;
      }
      hasCampaigns_ = true;
      // The zero point from which CampaignFor counts rotations.
      campaignsAt_ = ServiceClock::Now();
      Debug::Log(fmt::format("billboard: {} campaigns ready", profile_.campaigns.size()));
    });
  }
  Debug::Log("billboard: started");
  InstallSystem();
}

void BillboardService::SetMainCamera(Handle<GameObject> camera) {
  camera_ = camera;
}

void BillboardService::Terminate() {
  {
    std::lock_guard lock(mutex_);
    if (!running_) return;
    running_ = hasCampaigns_ = false;
    ++run_;
  }
  for (Tracked& t : surfaces_) {
    if (t.surface) t.surface->HidePicture();
    // Keeps the surface and its ordinal and resets the rest. With the old campaign number left in
    // place, Measure could find it unchanged after a restart and not repaint the hidden picture.
    t = Tracked{t.surface, t.ordinal};
  }
  Debug::Log("billboard: terminated");
}

bool BillboardService::IsRunning() const {
  std::lock_guard lock(mutex_);
  return running_;
}

bool BillboardService::HasCampaigns() const {
  std::lock_guard lock(mutex_);
  return hasCampaigns_;
}

std::vector<BillboardStart> BillboardService::Starts() const {
  std::lock_guard lock(mutex_);
  return starts_;
}

std::vector<BillboardImpression> BillboardService::Impressions() const {
  std::lock_guard lock(mutex_);
  return impressions_;
}

std::vector<BillboardPicture> BillboardService::Pictures() const {
  std::vector<BillboardPicture> pictures;
  std::lock_guard lock(mutex_);
  if (!hasCampaigns_) return pictures;
  for (const Tracked& t : surfaces_) {
    // A negative campaign marks a surface that Measure has not given one yet.
    if (!t.surface || t.campaign < 0) continue;
    pictures.push_back({t.surface, profile_.campaigns[t.campaign], t.campaign, t.visibleShare});
  }
  return pictures;
}

void BillboardService::AddSurface(BillboardSurface& surface) {
  for (const Tracked& t : surfaces_)
    if (t.surface.Get() == &surface) return;
  std::erase_if(surfaces_, [](const Tracked& t) { return !t.surface; });
  // Ordinals are not reused after a removal, so the other surfaces keep their place in the
  // rotation.
  surfaces_.push_back(Tracked{Handle<BillboardSurface>(surface), nextOrdinal_++});
  InstallSystem();
}

void BillboardService::RemoveSurface(BillboardSurface& surface) {
  std::erase_if(surfaces_, [&](const Tracked& t) { return t.surface.Get() == &surface; });
}

// Does nothing without an engine; both Start and AddSurface call it, so a later call can still
// succeed.
void BillboardService::InstallSystem() {
  if (Engine::Exists()) Engine::Get().GetSystem<BillboardSystem>();
}

// Neighbouring ordinals show different campaigns when there are several. With 4 campaigns, 20 s
// turns and ordinal 1, 45 s after the start gives 2 rotations and campaign (1 + 2) % 4 = 3. The
// caller holds the mutex.
int BillboardService::CampaignFor(const Tracked& tracked, double now) const {
  const int count = static_cast<int>(profile_.campaigns.size());
  const auto rotations =
      static_cast<int>(std::floor((now - campaignsAt_) / profile_.rotationSeconds));
  return (tracked.ordinal + std::max(0, rotations)) % count;
}

// Projects two opposite corners of the surface's bounds and divides the on-screen part of that box
// by its full area. A box from x = -50 to 150, fully on screen in height, gives 150 / 200 = 0.75.
// No camera or an inactive brain gives 0.
double BillboardService::VisibleShare(const BillboardSurface& surface) const {
  if (!camera_) return 0;
  const CameraBrain* brain = camera_->GetComponent<CameraBrain>();
  if (!brain || !brain->isActiveAndEnabled()) return 0;
  Vec2 min, max;
  surface.WorldBounds(min, max);
  const Vec2 a = brain->WorldToScreen({min.x, min.y, 0});
  const Vec2 b = brain->WorldToScreen({max.x, max.y, 0});
  // Sorted because projection may swap which corner has the smaller coordinate.
  const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
  const float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  const double area = static_cast<double>(x1 - x0) * (y1 - y0);
  if (area <= 0) return 0;
  const Vec2 screen = Screen::Size();
  // The outer max turns the negative overlap of a box wholly off screen into 0.
  const double w = std::max(0.0f, std::min(x1, screen.x) - std::max(x0, 0.0f));
  const double h = std::max(0.0f, std::min(y1, screen.y) - std::max(y0, 0.0f));
  return w * h / area;
}

void BillboardService::Measure(double realDelta) {
  // Dead handles go first, since the loop below dereferences each surface.
  std::erase_if(surfaces_, [](const Tracked& t) { return !t.surface; });
  struct Repaint {
    Handle<BillboardSurface> surface;
    std::string campaign;
    int index;
  };
  std::vector<Repaint> repaints;
  std::vector<BillboardImpression> counted;
  {
    std::lock_guard lock(mutex_);
    if (!hasCampaigns_) return;
    const double now = ServiceClock::Now();
    for (Tracked& t : surfaces_) {
      const int campaign = CampaignFor(t, now);
      // A new campaign starts its viewing time afresh and may count once. The repaint is only
      // noted here and done after the lock is released.
      if (campaign != t.campaign) {
        t.campaign = campaign;
        t.viewed = 0;
        t.counted = false;
        repaints.push_back({t.surface, profile_.campaigns[campaign], campaign});
      }
      t.visibleShare = VisibleShare(*t.surface);
      // Falling below the share stops the timer without clearing it: with 1 s needed, 0.6 s in
      // view, a gap and 0.4 s more count.
      if (t.visibleShare + 1e-9 < profile_.minVisibleShare || t.counted) continue;
      t.viewed += realDelta;
      // The small margin absorbs rounding: ten steps of 0.1 add up to just under 1.0.
      if (t.viewed + 1e-9 < profile_.viewableSeconds) continue;
      t.counted = true;
      BillboardImpression impression{t.surface->gameObject().name, profile_.campaigns[campaign],
                                     now};
      impressions_.push_back(impression);
      counted.push_back(std::move(impression));
    }
  }
  // Painting makes scene objects: outside the lock, which the service thread takes.
  for (const Repaint& r : repaints)
    if (r.surface) r.surface->ShowPicture(r.campaign, r.index);
  for (const BillboardImpression& i : counted)
    Debug::Log(fmt::format("billboard: impression of \"{}\" on {}", i.campaign, i.surface));
}
