#pragma once
// Reports every paid ad impression of the mediation service to the
// attribution service as an ad-revenue record, and sends the milestone events
// "IS_5", "IS_10", "RV_5" and "RV_10" at the 5th and 10th paid interstitial
// and rewarded impression of this run.
//
// Threads: SendAdData runs on whatever thread the mediation service raises
// its revenue-paid callbacks, possibly on several at once; each report takes
// its own count, so no milestone is lost or sent twice.

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/mediation/mediation_ad_info.h"

namespace Brindlo {

class SingularAdDataSender {
 public:
  /// Revenue reports of format "INTER" in this run.
  static std::atomic<std::int32_t> IS_COUNT;
  /// Revenue reports of format "REWARDED" in this run.
  static std::atomic<std::int32_t> RV_COUNT;

  /// The handler of the revenue-paid callbacks; adUnitID is not used.
  static void SendAdData(const std::string& adUnitID, const MediationAdInfo& adInfo);

 private:
  static void CountMilestone(std::atomic<std::int32_t>& counter, const char* prefix);
};

}  // namespace Brindlo
