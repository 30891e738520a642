/*
 * Keeps the tracking status in static fields and reads the GDPR values from the app's shared
 * preferences. Initialize sets the status and the consent flag together and then tells the stored
 * callback. The GDPR values are read anew on each call, so a choice saved later is seen without a
 * restart.
 */
#include "sdk/privacy/privacy.h"

#include "platform/android/android_device.h"
#include "platform/android/java_class.h"
#include "sdk/core/solvany_logger.h"

namespace Brindlo {

std::string Privacy::CCPA_STRING;
bool Privacy::HAS_ATT_CONSENT = true;
AttAuthorizationStatus Privacy::_attAuthorizationStatus = AttAuthorizationStatus::NotDetermined;
std::function<void(AttAuthorizationStatus)> Privacy::_onAppTrackingAllow;

namespace {

// The app's default shared preferences, through the current activity.
JavaObject DefaultSharedPreferences() {
  JavaValue activity =
      JavaClass(AndroidDevice::PlayerClass).GetStatic(AndroidDevice::CurrentActivityField);
  return JavaClass("android.preference.PreferenceManager")
      .CallStatic("getDefaultSharedPreferences", {activity})
      .AsObject();
}

}  // namespace

void Privacy::RequestTrackingAuthorization(
    std::function<void(Brindlo::AttAuthorizationStatus)> onAllowCallback) {
  // Stored first, because Initialize takes the callback from this field and runs it before
  // returning.
  _onAppTrackingAllow = std::move(onAllowCallback);
  Initialize(AttAuthorizationStatus::Authorized);
}

void Privacy::Initialize(Brindlo::AttAuthorizationStatus authorizationStatus) {
  SolvanyLogger::Info("Initialize " + std::string(AttAuthorizationStatusName(authorizationStatus)));
  // A copy is called, so a callback that makes a new request, and so replaces the field, does not
  // destroy the function while it runs.
  auto callback = _onAppTrackingAllow;
  _attAuthorizationStatus = authorizationStatus;
  HAS_ATT_CONSENT = authorizationStatus == AttAuthorizationStatus::Authorized;
  // Called last, so a callback that reads the static fields finds the new values.
  if (callback) callback(_attAuthorizationStatus);
}

int Privacy::IS_GDPR_APPLICABLE() {
  return GetGDPRApplicable();
}

std::string Privacy::GDPR_STRING() {
  return GetTCF2String();
}

int Privacy::GetGDPRApplicable() {
  // A missing key reads as 0, the same value as a stored "does not apply".
  return DefaultSharedPreferences().Call("getInt", {"IABTCF_gdprApplies", 0}).AsInt();
}

std::string Privacy::GetTCF2String() {
  return DefaultSharedPreferences().Call("getString", {"IABTCF_TCString", ""}).AsString();
}

}  // namespace Brindlo
