#include "platform/prebid/prebid_service.h"

#include <atomic>

#include "platform/services/service_clock.h"

namespace {

std::mutex& CreationMutex() {
  static std::mutex mutex;
  return mutex;
}

// Never destroyed: the service thread may still run when the process ends.
std::atomic<PrebidService*>& Current() {
  static std::atomic<PrebidService*> current{nullptr};
  return current;
}

}  // namespace

PrebidService& PrebidService::Get() {
  if (PrebidService* s = Current().load(std::memory_order_acquire)) return *s;
  std::lock_guard lock(CreationMutex());
  if (!Current().load())
    Current().store(new PrebidService(PrebidProfile{}, ServiceThreadMode::Stepped));
  return *Current().load();
}

void PrebidService::Configure(PrebidProfile profile, ServiceThreadMode mode) {
  std::lock_guard creation(CreationMutex());
  PrebidService* s = Current().load();
  if (!s) {
    Current().store(new PrebidService(std::move(profile), mode));
    return;
  }
  std::unique_ptr<ServiceThread> old;
  {
    std::lock_guard lock(s->mutex_);
    s->rng_.seed(profile.seed);
    s->profile_ = std::move(profile);
    if (s->thread_->mode() != mode) {
      old = std::move(s->thread_);
      s->thread_ = std::make_unique<ServiceThread>("prebid", mode);
    }
  }
}

PrebidService::PrebidService(PrebidProfile profile, ServiceThreadMode mode)
    : profile_(std::move(profile)),
      rng_(profile_.seed),
      thread_(std::make_unique<ServiceThread>("prebid", mode)) {}

void PrebidService::Initialize(const std::string& appId) {
  std::lock_guard lock(mutex_);
  initialized_ = !appId.empty();
}
bool PrebidService::IsInitialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}
void PrebidService::SetMediationNetwork(PrebidMediationNetwork network) {
  std::lock_guard lock(mutex_);
  network_ = network;
}
PrebidMediationNetwork PrebidService::MediationNetwork() const {
  std::lock_guard lock(mutex_);
  return network_;
}
void PrebidService::SetUseGeoLocation(bool use) {
  std::lock_guard lock(mutex_);
  geo_ = use;
}
bool PrebidService::UsesGeoLocation() const {
  std::lock_guard lock(mutex_);
  return geo_;
}
void PrebidService::SetTestMode(bool testMode) {
  std::lock_guard lock(mutex_);
  testMode_ = testMode;
}
bool PrebidService::IsTestMode() const {
  std::lock_guard lock(mutex_);
  return testMode_;
}
void PrebidService::EnableLogging(bool enabled) {
  std::lock_guard lock(mutex_);
  logging_ = enabled;
}
bool PrebidService::IsLoggingEnabled() const {
  std::lock_guard lock(mutex_);
  return logging_;
}

void PrebidService::Submit(std::shared_ptr<PrebidRequest> request) {
  std::lock_guard lock(mutex_);
  requests_.push_back({request->kind(), request->width(), request->height(), request->slotId(),
                       ServiceClock::Now()});
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  double latency =
      profile_.latencyMin + (profile_.latencyMax - profile_.latencyMin) * uniform(rng_);
  bool bid = uniform(rng_) < profile_.bidRate;
  if (!forced_.empty()) {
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
    const std::string& price = profile_.pricePoints[rng_() % profile_.pricePoints.size()];
    response.bid = std::make_shared<const PrebidBid>(
        PrebidBid{request->slotId(), request->width(), request->height(), price});
  } else {
    error.detail = std::make_shared<const PrebidErrorDetail>(PrebidErrorDetail{code, message});
  }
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
