/*
 * Simulates a header-bidding service. Submit settles the whole answer at once under mutex_, from
 * the seeded generator, any forced answer and the initialised flag, then posts it to the service's
 * thread, which calls the request's listeners after the drawn latency. Initialising later
 * therefore does not change an answer already posted.
 */
#include "platform/prebid/prebid_service.h"

#include "platform/services/process_singleton.h"
#include "platform/services/random_draw.h"
#include "platform/services/service_clock.h"

PrebidService& PrebidService::Get() {
  return ProcessSingleton<PrebidService>::Get(
      [] { return new PrebidService(PrebidProfile{}, ServiceThreadMode::Stepped); });
}

void PrebidService::Configure(PrebidProfile profile, ServiceThreadMode mode) {
  ProcessSingleton<PrebidService>::MakeOrChange(
      [&] { return new PrebidService(profile, mode); },
      [&](PrebidService& service) { service.Reconfigure(profile, mode); });
}

void PrebidService::Reconfigure(PrebidProfile profile, ServiceThreadMode mode) {
  std::unique_ptr<ServiceThread> old;
  {
    std::lock_guard lock(mutex_);
    rng_.seed(profile.seed);
    profile_ = std::move(profile);
    old = std::move(thread_);
    thread_ = std::make_unique<ServiceThread>("prebid", mode);
  }
  old.reset();  // joined outside the lock: its last task may still need it
  std::lock_guard lock(mutex_);
  // Cleared only after the old thread has gone, so that a request recorded by its last task is
  // dropped too.
  initialized_ = false;
  settings_ = {};
  forced_.clear();
  requests_.clear();
}

// The seed is read from profile_, as the parameter has been moved from. This relies on profile_
// being declared before rng_.
PrebidService::PrebidService(PrebidProfile profile, ServiceThreadMode mode)
    : profile_(std::move(profile)),
      rng_(profile_.seed),
      thread_(std::make_unique<ServiceThread>("prebid", mode)) {}

void PrebidService::Initialize(const std::string& appId) {
  std::lock_guard lock(mutex_);
  // An empty app ID leaves the service uninitialised, even if it was initialised before.
  initialized_ = !appId.empty();
}
bool PrebidService::IsInitialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}
PrebidSettings PrebidService::Settings() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

void PrebidService::UpdateSettings(const std::function<void(PrebidSettings&)>& change) {
  std::lock_guard lock(mutex_);
  // change runs with mutex_ held, and the mutex is not recursive, so it must not call back into
  // the service.
  change(settings_);
}

void PrebidService::Submit(std::shared_ptr<PrebidRequest> request) {
  std::lock_guard lock(mutex_);
  requests_.push_back({request->kind(), request->width(), request->height(), request->slotId(),
                       ServiceClock::Now()});
  // Latency and chance are drawn even when a forced answer or a missing Initialize overrules the
  // chance, so overruling does not skip these two draws. A bid takes one more draw for its price.
  double latency = DrawLatency(profile_.latencyMin, profile_.latencyMax, rng_);
  bool bid = DrawChance(profile_.bidRate, rng_);
  if (!forced_.empty()) {
    // Forced answers are used oldest first, one per request. An uninitialised service uses one up
    // as well, and still answers with an error.
    bid = forced_.front();
    forced_.erase(forced_.begin());
  }
  int code = NoBidCode;
  std::string message = "no bid for slot " + request->slotId();
  if (!initialized_) {
    bid = false;
    code = NotInitializedCode;
    message = "the header-bidding service is not initialised";
  }
  PrebidResponse response;
  PrebidError error;
  if (bid) {
    // The remainder picks the index: with three price points, a draw of 7 gives 7 % 3 = 1, the
    // second one.
    const std::string& price = profile_.pricePoints[rng_() % profile_.pricePoints.size()];
    response.bid = std::make_shared<const PrebidBid>(
        PrebidBid{request->slotId(), request->width(), request->height(), price});
  } else {
    error.detail = std::make_shared<const PrebidErrorDetail>(PrebidErrorDetail{code, message});
  }
  // The task holds the request, which keeps it alive until answered, and its own copies of
  // response and error. The pointers given to Answer point into those copies, so a listener must
  // copy what it wants to keep.
  thread_->PostAfter(latency, [request, bid, response, error] {
    request->Answer(bid ? &response : nullptr, bid ? nullptr : &error);
  });
}

void PrebidService::ForceNextAnswer(bool bid) {
  std::lock_guard lock(mutex_);
  forced_.push_back(bid);
}

std::vector<PrebidRequestRecord> PrebidService::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::thread::id PrebidService::ThreadId() const {
  std::lock_guard lock(mutex_);
  return thread_->Id();
}
