#include "sdk/events/singular_ad_data_sender.h"

#include "platform/attribution/attribution_sdk.h"

namespace Brindlo {

std::atomic<std::int32_t> SingularAdDataSender::IS_COUNT{0};
std::atomic<std::int32_t> SingularAdDataSender::RV_COUNT{0};

void SingularAdDataSender::SendAdData(const std::string& /*adUnitID*/,
                                      const MediationAdInfo& adInfo) {
  AttributionAdData data;
  data.adPlatform = "AppLovin";
  data.currency = "USD";
  data.revenue = adInfo.revenue;
  data.adUnitId = adInfo.adUnitIdentifier;
  data.networkName = adInfo.networkName;
  data.adPlacementName = adInfo.placement;
  AttributionSdk::AdRevenue(data);

  if (adInfo.adFormat == "REWARDED") {
    CountMilestone(RV_COUNT, "RV_");
  } else if (adInfo.adFormat == "INTER") {
    CountMilestone(IS_COUNT, "IS_");
  }
}

void SingularAdDataSender::CountMilestone(std::atomic<std::int32_t>& counter, const char* prefix) {
  // The value before this report's increment is this report's own: two
  // reports at once can never both see 4, nor both miss it.
  std::int32_t n = counter.fetch_add(1, std::memory_order_relaxed);
  if (n == 4 || n == 9) AttributionSdk::Event(prefix + std::to_string(n + 1));
}

}  // namespace Brindlo
