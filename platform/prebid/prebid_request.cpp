/*
 * Carries one bid request from the app to PrebidService and its answer back to the listeners.
 * LoadAd submits the request itself as a shared pointer, and the service later calls Answer with
 * either a response or an error. Set the listeners before LoadAd, since Answer reads them on the
 * service's thread without a lock.
 */
#include "platform/prebid/prebid_request.h"

#include "platform/prebid/prebid_service.h"

PrebidRequest::PrebidRequest(PrebidAdKind kind, int width, int height, std::string slotId)
    : kind_(kind), width_(width), height_(height), slotId_(std::move(slotId)) {}

std::shared_ptr<PrebidRequest> PrebidRequest::Video(int width, int height, std::string slotId) {
  // The constructor is private, which std::make_shared cannot reach, hence the plain new. Shared
  // ownership from the start is what lets LoadAd call shared_from_this.
  return std::shared_ptr<PrebidRequest>(
      new PrebidRequest(PrebidAdKind::Video, width, height, std::move(slotId)));
}

std::shared_ptr<PrebidRequest> PrebidRequest::Banner(int width, int height, std::string slotId) {
  return std::shared_ptr<PrebidRequest>(
      new PrebidRequest(PrebidAdKind::Banner, width, height, std::move(slotId)));
}

void PrebidRequest::SetListeners(SuccessListener onSuccess, FailureListener onFailure) {
  onSuccess_ = std::move(onSuccess);
  onFailure_ = std::move(onFailure);
}

void PrebidRequest::LoadAd() {
  if (started_) return;
  started_ = true;
  PrebidService::Get().Submit(shared_from_this());
}

void PrebidRequest::Answer(const PrebidResponse* response, const PrebidError* error) {
  // A listener that was not set is skipped; calling an empty std::function would throw.
  if (response && onSuccess_) onSuccess_(*response);
  if (error && onFailure_) onFailure_(*error);
}
