/*
 * Carries the SDK through start-up as a chain of callbacks instead of one long call. The
 * scene-load hook queues a routine, the routine asks for tracking consent, and the answer leads to
 * Initialize, which passes consent on before any vendor SDK is started. The chain then pauses
 * until the mediation SDK reports ready and continues in MainThreadStep. Only that last step sets
 * isInitialized and releases the waiting actions.
 */
#include "sdk/bootstrap/solvany.h"

#include <exception>
#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "platform/attribution/attribution_sdk.h"
#include "platform/mediation/mediation_service.h"
#include "sdk/ads/ads_manager.h"
#include "sdk/ads/hy_bid_workaround.h"
#include "sdk/bootstrap/audience_network_ad_settings.h"
#include "sdk/bootstrap/facebook_initializer.h"
#include "sdk/core/keys.h"
#include "sdk/core/main_thread_dispatcher.h"
#include "sdk/core/solvany_logger.h"
#include "sdk/core/solvany_settings.h"
#include "sdk/events/singular_ad_data_sender.h"
#include "sdk/privacy/privacy.h"

namespace Brindlo {

namespace {

// The engine runs this once per process, after the first scene has loaded.
const bool registered = (Engine::RunAfterFirstSceneLoad(&Solvany::AfterSceneLoad), true);

// Begins with a line break so that the banner starts on a line of its own, whatever the log puts
// before the message.
std::string StartupBanner(std::string_view logLevel, bool isTestMode) {
  const std::string bar(18, '=');
  return "\n" + bar + " Solvany " + Solvany::Version + " " + bar + "\n" +  //
         "    Log Level: " + std::string(logLevel) + "\n" +                //
         "    Test Mode: " + (isTestMode ? "True" : "False") + "\n" +      //
         std::string(56, '=') + "\n";
}

void InitializeAttribution() {
  SolvanyLogger::Info("Initializing Singular SDK");
  // Replaces an attribution object left from an earlier run. The handle is reset as well, so it
  // does not go on referring to the destroyed component.
  if (AttributionSdk::instance) {
    Destroy(*AttributionSdk::instance);
    AttributionSdk::instance.Reset();
  }
  GameObject::Create("SingularSDKObject").AddComponent<AttributionSdk>();
  AttributionSdk::Initialize(Keys::SOLVANY_SINGULAR_API_KEY(), Keys::SOLVANY_SINGULAR_SECRET_KEY());
  AttributionSdk::RegisterForAdNetworkAttribution();
}

void InitializeMediation() {
  SolvanyLogger::Info("Initializing MaxSDK");
  // Remove first, so that the handler is subscribed exactly once.
  MediationService::OnSdkInitializedEvent -= &Solvany::OnMaxSdkInitialized;
  // Subscribed before InitializeSdk, so the ready event cannot come before there is a handler for
  // it. The SDK key is likewise set before that call.
  MediationService::OnSdkInitializedEvent += &Solvany::OnMaxSdkInitialized;
  MediationService& mediation = MediationService::Get();
  mediation.UpdateSettings(
      [](MediationSettings& settings) { settings.sdkKey = Keys::SOLVANY_MAX_KEY(); });
  mediation.InitializeSdk();
}

// The consent-management values are read here only to be logged; a read that
// fails (no current activity, a value stored with another type) is reported
// and start-up goes on.
void LogConsentValues() {
  // One try covers both reads: if the first throws, the GDPR string is not logged either. The
  // privacy string below is a plain static, so it is logged in both cases.
  try {
    SolvanyLogger::Info("Is GDPR applicable?: " + std::to_string(Privacy::IS_GDPR_APPLICABLE()));
    SolvanyLogger::Info("GDPR string: " + Privacy::GDPR_STRING());
  } catch (const std::exception& e) {
    SolvanyLogger::Error(std::string("Cannot read the consent values: ") + e.what());
  }
  SolvanyLogger::Info("Privacy string: " + Privacy::CCPA_STRING);
}

}  // namespace

bool Solvany::StartupRegistered() {
  return registered && HyBidWorkaround::Registered();
}

void Solvany::AfterSceneLoad() {
  (void)registered;
  isInitialized = false;
  const SolvanySettings* settings = SolvanySettings::Instance();
  // The log level and test mode fall back to defaults when no settings asset is found, so the
  // banner is still written.
  LogLevel level = settings ? settings->logLevel.load() : SolvanyLogger::DefaultLevel;
  Debug::Log(StartupBanner(LogLevelName(level), settings && settings->isTestMode));
  // The routine needs a dispatcher to run it; this call to Instance comes before the other uses in
  // the sequence.
  MainThreadDispatcher::Instance()->EnqueueRoutine(RequestTrackingAuthorization());
}

Routine Solvany::RequestTrackingAuthorization() {
  co_await WaitSeconds(2);
  Privacy::RequestTrackingAuthorization(&Solvany::Initialize);
}

void Solvany::Initialize(AttAuthorizationStatus consentStatus) {
  // The flag is set at the end of MainThreadStep, not here, so this guard takes effect only once
  // the whole sequence has finished.
  if (isInitialized) return;
  SolvanyLogger::Info("Consent status: " + std::string(AttAuthorizationStatusName(consentStatus)));
  PrepareSettings(consentStatus);

  SolvanyLogger::Info("Initializing Facebook SDK");
  FacebookInitializer::Initialize();
  InitializeAttribution();
  InitializeMediation();
}

// Turns the answer into one yes or no: only Authorized counts as consent, and every other status,
// NotDetermined included, counts as refusal. Must run before InitializeMediation, so that the
// mediation SDK starts with the consent flags already set.
void Solvany::PrepareSettings(AttAuthorizationStatus consentStatus) {
  bool consent = consentStatus == AttAuthorizationStatus::Authorized;
  Privacy::HAS_ATT_CONSENT = consent;

  MediationService& mediation = MediationService::Get();
  mediation.UpdateSettings([consent](MediationSettings& settings) {
    settings.consent.hasUserConsent = consent;
    settings.consent.doNotSell = !Privacy::HAS_ATT_CONSENT;
    settings.consent.isAgeRestrictedUser = false;
  });

  if (Privacy::HAS_ATT_CONSENT) {
    AudienceNetwork::AdSettings::SetDataProcessingOptions({});
  } else {
    AudienceNetwork::AdSettings::SetDataProcessingOptions({"LDU"}, 0, 0);
  }

  // Consent gives "1YNN" and refusal gives "1YYN": the third character is the opt-out from sale
  // and matches doNotSell above.
  Privacy::CCPA_STRING = std::string("1Y") + (Privacy::HAS_ATT_CONSENT ? "N" : "Y") + "N";

  LogConsentValues();
}

void Solvany::OnMaxSdkInitialized(const MediationSdkConfiguration& /*sdkConfiguration*/) {
  // Made the first time it is needed and reused afterwards.
  static const std::function<void()> step = &Solvany::MainThreadStep;
  // Only hands the work over, because the ads manager, isInitialized and the waiting actions
  // belong to the main thread.
  MainThreadDispatcher::Instance()->Enqueue(step);
}

void Solvany::MainThreadStep() {
  // All removals before the additions, so each callback holds the handler once.
  MediationService::InterstitialCallbacks.OnAdRevenuePaidEvent -= &SingularAdDataSender::SendAdData;
  MediationService::RewardedCallbacks.OnAdRevenuePaidEvent -= &SingularAdDataSender::SendAdData;
  MediationService::BannerCallbacks.OnAdRevenuePaidEvent -= &SingularAdDataSender::SendAdData;
  MediationService::InterstitialCallbacks.OnAdRevenuePaidEvent += &SingularAdDataSender::SendAdData;
  MediationService::RewardedCallbacks.OnAdRevenuePaidEvent += &SingularAdDataSender::SendAdData;
  MediationService::BannerCallbacks.OnAdRevenuePaidEvent += &SingularAdDataSender::SendAdData;

  // The revenue handlers are in place before the manager is prepared or started, so revenue from
  // the first ads reaches them.
  AdsManager::PrepareManager();
  const AdSettings* adSettings = SolvanySettings::AdSettings();
  if (adSettings && adSettings->initializeOnLoad) AdsManager::Initialize(AdType::All);

  // Set before the waiting actions run, so an action that checks the flag already sees the SDK as
  // initialised.
  isInitialized = true;
  // Run what was added so far, then empty the list: an action that adds
  // itself again while the list runs is dropped with it.
  onSolvanyInitialized.Invoke();
  onSolvanyInitialized.Clear();
}

}  // namespace Brindlo
