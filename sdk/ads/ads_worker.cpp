#include "sdk/ads/ads_worker.h"

#include "platform/mediation/mediation_service.h"

namespace Brindlo {

ServiceThread& AdsWorker() {
  // Never destroyed: a delayed load may still be waiting when the process ends.
  static ServiceThread* worker =
      new ServiceThread("ads-worker", MediationService::Get().ThreadMode());
  return *worker;
}

}  // namespace Brindlo
