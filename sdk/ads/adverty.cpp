/*
 * Starts the billboard-ad service with the consent values as they stand at construction, hands it
 * the camera and terminates it on Dispose.
 */
#include "sdk/ads/adverty.h"

#include "platform/billboard/billboard_service.h"
#include "sdk/core/solvany_logger.h"
#include "sdk/core/solvany_settings.h"
#include "sdk/privacy/privacy.h"

namespace Brindlo {

Adverty::Adverty(Handle<GameObject> mainCamera) {
  SolvanyLogger::Info("Initializing Adverty");
  BillboardUserData userData;
  userData.consentString = Privacy::GDPR_STRING();
  userData.gdprApplied = Privacy::IS_GDPR_APPLICABLE();
  userData.usPrivacy = Privacy::CCPA_STRING;
  const AdSettings* settings = SolvanySettings::AdSettings();
  BillboardService& service = BillboardService::Get();
  // Without settings the key is an empty string. Consent is passed in only here, so a later change
  // does not reach the service through this unit.
  service.Start(settings ? settings->AOS_AdvertyApiKey : std::string(), BillboardMode::Mobile,
                !Privacy::HAS_ATT_CONSENT, userData, {});
  service.SetMainCamera(mainCamera);
}

void Adverty::Dispose() {
  SolvanyLogger::Info("Terminating Adverty");
  BillboardService::Get().Terminate();
}

}  // namespace Brindlo
