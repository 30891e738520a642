#pragma once
// The user's privacy state: the tracking authorisation and the consent flag
// derived from it, the US-privacy (CCPA) string the bootstrap builds, and the
// IAB TCF v2 values that a consent-management platform leaves in the app's
// default shared preferences, read afresh on every use.
//
// Threads: main thread only (the Java bridge needs a thread its virtual
// machine knows). Failures of the bridge calls (no current activity, a value
// of another type under a key) reach the caller as JavaException.

#include <functional>
#include <string>

#include "sdk/privacy/att_authorization_status.h"

namespace Brindlo {

class Privacy {
 public:
  /// The IAB US-privacy string: "1YNN" with consent, "1YYN" without; empty
  /// until the bootstrap builds it.
  static std::string CCPA_STRING;
  /// True exactly when the last status reported is Authorized (true at start).
  static bool HAS_ATT_CONSENT;

  /// Stores the callback (replacing any earlier one) and reports the status.
  /// There is no system prompt on this platform: the callback runs inside
  /// this call with Authorized.
  static void RequestTrackingAuthorization(
      std::function<void(AttAuthorizationStatus)> onAllowCallback);

  /// "IABTCF_gdprApplies" of the shared preferences, 0 when absent: 1 means
  /// GDPR applies.
  static int IS_GDPR_APPLICABLE();
  /// "IABTCF_TCString" of the shared preferences, "" when absent.
  static std::string GDPR_STRING();

  /// The last status reported (NotDetermined until the first).
  static Brindlo::AttAuthorizationStatus CurrentStatus() { return _attAuthorizationStatus; }

 private:
  // The fixtures' reset entry (sdk/bootstrap/sdk_state_reset.h).
  friend void ResetSdkState();
  static void Initialize(Brindlo::AttAuthorizationStatus authorizationStatus);
  static int GetGDPRApplicable();
  static std::string GetTCF2String();

  static Brindlo::AttAuthorizationStatus _attAuthorizationStatus;
  static std::function<void(Brindlo::AttAuthorizationStatus)> _onAppTrackingAllow;
};

}  // namespace Brindlo
