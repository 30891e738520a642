#include "sdk/ads/fullscreen_ad_type.h"

#include <algorithm>

#include "sdk/ads/ads_worker.h"

namespace Brindlo {

void FullscreenAdType::RetryLater() {
  std::int32_t attempt = std::min(_retryAttempt.load() + 1, MaxRetryCount);
  _retryAttempt.store(attempt);
  // The delayed load keeps the unit alive: a disposed unit still runs it,
  // and the unit's own checks decide whether anything is loaded.
  AdsWorker().PostAfter(static_cast<double>(RetryInterval) * attempt,
                        [self = Self<FullscreenAdType>()] { self->RequestLoad(); });
}

}  // namespace Brindlo
