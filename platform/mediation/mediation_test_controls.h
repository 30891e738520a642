#pragma once
// What tests steer the mediation service with: forced load and show
// outcomes, extra rewards, and the records of what the service was asked.
//
// Threads: any thread may call; each is one step under the simulation's lock.

#include <any>
#include <string>
#include <thread>
#include <vector>

#include "platform/mediation/mediation_ad_format.h"
#include "platform/mediation/mediation_error_info.h"
#include "platform/mediation/mediation_settings.h"
#include "platform/mediation/mediation_simulation.h"

class MediationTestControls {
 public:
  explicit MediationTestControls(MediationSimulation& simulation) : simulation_(simulation) {}

  /// The unit's next load fills (true) or fails with code (false), whatever the fill rate.
  void ForceNextLoad(MediationAdFormat format, const std::string& adUnitId, bool fill,
                     MediationErrorCode code = MediationErrorCode::NoFill);
  /// The unit's next show fails with the display-failed callback.
  void FailNextShow(MediationAdFormat format, const std::string& adUnitId);
  /// Raises one more reward-received callback for the rewarded unit now.
  void RaiseReward(const std::string& adUnitId);
  /// Every load request so far, in order.
  std::vector<MediationLoadRequest> LoadRequests() const;
  /// The local extra parameter set on a unit, or an empty any.
  std::any LocalExtraParameter(MediationAdFormat format, const std::string& adUnitId,
                               const std::string& key) const;
  /// The consent flags at the moment initialisation was asked for.
  MediationConsent ConsentAtInitialization() const;
  /// The callback thread's id (handlers run there).
  std::thread::id CallbackThreadId() const;
  /// Impressions paid so far, by format.
  int PaidImpressions(MediationAdFormat format) const;

 private:
  MediationSimulation& simulation_;
};
