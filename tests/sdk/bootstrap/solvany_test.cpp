/*
 * Runs the whole SDK start-up on a headless engine and checks its order, threads, log lines and
 * consent values. Loading the first scene starts a 2 s wait in game time; then consent is settled,
 * the social, attribution and mediation SDKs start in that order, and about 1 s later the
 * mediation service reports ready on its own thread. That report hands over to a step on the main
 * thread, which prepares the ads manager and sets Solvany::isInitialized. Several tests call
 * PrepareSettings or OnMaxSdkInitialized directly to reach one stage without the wait. Settings
 * and SDK state are static, so tests set what they depend on.
 */
#include "sdk/bootstrap/solvany.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "platform/android/android_device.h"
#include "platform/attribution/attribution_sdk.h"
#include "platform/mediation/mediation_service.h"
#include "platform/services/service_clock.h"
#include "platform/social/social_sdk.h"
#include "sdk/bootstrap/audience_network_ad_settings.h"
#include "sdk/core/solvany_settings.h"
#include "sdk/privacy/privacy.h"
#include "testing/shipped_device.h"

using namespace Brindlo;

namespace {

// Fixed frame length, so the times below fall on the same frames in every run.
constexpr double kDt = 1.0 / 60.0;
// Credentials of this test run; none may show up in a log line.
const char* kMaxKey =
    "TESTmaxKEY-0123456789_abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-_0123456789";
const char* kApiKey = "fishtest_0a1b2c3d";
const char* kSecret = "00112233445566778899aabbccddeeff";

// Other components write to the same log without the prefix; leaving them out lets a test compare
// the whole sequence of SDK lines. rfind from position 0 is a test for the prefix.
std::vector<std::string> SdkLines(const CaptureLogSink& sink) {
  std::vector<std::string> lines;
  for (const std::string& text : sink.Texts())
    if (text.rfind("[SOLVANY]", 0) == 0) lines.push_back(text);
  return lines;
}

// Index of the first line equal to text, or -1.
int IndexOf(const std::vector<std::string>& lines, const std::string& text) {
  auto it = std::find(lines.begin(), lines.end(), text);
  return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
}

// A headless run of the real settings asset at log level Info, as
// `--log-level info` sets it, with the services in their stepped test modes.
class SolvanyBootstrap : public ::testing::Test {
 protected:
  // Keys and service profiles are set before the scene is loaded, as start-up reads them from then
  // on. The delays give the time line the tests rely on: consent at 2 s, social SDK at 2.5 s,
  // mediation ready at 3 s.
  void SetUp() override {
    Debug::SetStderr(false);
    setenv("SOLVANY_MAX_KEY", kMaxKey, 1);
    setenv("SOLVANY_SINGULAR_API_KEY", kApiKey, 1);
    setenv("SOLVANY_SINGULAR_SECRET_KEY", kSecret, 1);
    MediationProfile mediation;
    mediation.initDelaySeconds = 1.0;
    MediationService::Configure(mediation, ServiceThreadMode::Stepped);
    // The services' clock follows the frame loop from the start, as in the app.
    ServiceClock::AttachToEngine();
    SocialProfile social;
    social.initDelaySeconds = 0.5;
    SocialSdk::Configure(social);
  }
  // The level is set first, because the banner written on scene load already reports it.
  void StartFirstScene(LogLevel level = LogLevel::Info) {
    SolvanySettings::SetLogLevel(level);
    Scene& scene = engine.AttachScene(std::make_unique<Scene>("Game"));
    engine.NotifySceneLoaded(scene);
  }
  void Run(double seconds) { engine.RunFor(seconds, kDt); }

  Engine engine;
  CaptureLogSink sink;
};

// The ready event arrives on the mediation service's thread.
using SolvanyBootstrapThreads = SolvanyBootstrap;

}  // namespace

// No time is run, so all of this happens in the scene load itself: the banner is logged and the
// dispatcher object exists, while the SDK is not initialised yet. The banner is expected at
// Warning level too, so the level does not filter it.
TEST_F(SolvanyBootstrap, BannerShowsVersionAndTheDefaults) {
  StartFirstScene(LogLevel::Warning);
  const std::string banner =
      "\n================== Solvany 3.0.30 ==================\n"
      "    Log Level: Warning\n"
      "    Test Mode: False\n" +
      std::string(56, '=') + "\n";
  // The first lines after the skip-offset fix's, which runs before the first scene.
  auto lines = sink.Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "java.lang.ClassNotFoundException: net.pubnative.lite.sdk.HyBid");
  EXPECT_EQ(lines[1].text, banner);
  EXPECT_EQ(lines[1].severity, LogSeverity::Log);
  EXPECT_NE(engine.Find("BrindloMainThreadDispatcher"), nullptr);
  EXPECT_FALSE(Solvany::isInitialized);
}

// The two checks enclose the 2 s mark, at 1.95 s and 2.05 s. The privacy string is empty until
// then because it comes from the consent answer.
TEST_F(SolvanyBootstrap, ConsentIsAskedTwoSecondsOfGameTimeAfterTheFirstScene) {
  StartFirstScene();
  Run(1.95);
  EXPECT_FALSE(sink.Has("[SOLVANY][INFO] Initialize Authorized"));
  EXPECT_EQ(Privacy::CCPA_STRING, "");
  Run(0.1);
  EXPECT_TRUE(sink.Has("[SOLVANY][INFO] Initialize Authorized"));
  EXPECT_EQ(Privacy::CCPA_STRING, "1YNN");
}

// The wait counts scaled time. Ten seconds of frames at scale 0 add nothing to it, and it goes on
// once the scale is back at 1.
TEST_F(SolvanyBootstrap, WithGameTimeStoppedConsentIsNotAsked) {
  StartFirstScene();
  Time::SetTimeScale(0);
  Run(10);
  EXPECT_FALSE(sink.Has("[SOLVANY][INFO] Initialize Authorized"));
  Time::SetTimeScale(1);
  Run(2.1);
  EXPECT_TRUE(sink.Has("[SOLVANY][INFO] Initialize Authorized"));
}

TEST_F(SolvanyBootstrap, InitializingLinesComeInOrder) {
  StartFirstScene();
  // Stops before the mediation service is ready at 3 s, so no ads manager lines are in the
  // sequence yet.
  Run(2.1);
  const std::vector<std::string> expected = {
      "[SOLVANY][INFO] Initialize Authorized",     "[SOLVANY][INFO] Consent status: Authorized",
      "[SOLVANY][INFO] Is GDPR applicable?: 0",    "[SOLVANY][INFO] GDPR string: ",
      "[SOLVANY][INFO] Privacy string: 1YNN",      "[SOLVANY][INFO] Initializing Facebook SDK",
      "[SOLVANY][INFO] Initializing Singular SDK", "[SOLVANY][INFO] Initializing MaxSDK",
  };
  EXPECT_EQ(SdkLines(sink), expected);
  EXPECT_EQ(SocialSdk::InitCount(), 1);
  EXPECT_TRUE(AttributionSdk::IsInitialized());
  ASSERT_TRUE(AttributionSdk::instance);
  EXPECT_EQ(AttributionSdk::instance->gameObject().name, "SingularSDKObject");
  // The values the service had at the moment it was initialised. Consent that was set only
  // afterwards would not show up here.
  MediationConsent consent = MediationService::Get().TestControls().ConsentAtInitialization();
  EXPECT_EQ(consent.hasUserConsent, true);
  EXPECT_EQ(consent.doNotSell, false);
  EXPECT_EQ(consent.isAgeRestrictedUser, false);
  // Only checked for being present; the key itself must not get into test output.
  EXPECT_FALSE(MediationService::Get().Settings().sdkKey.empty());
  // Total 2.7 s, past the 2.5 s at which the social SDK completes.
  Run(0.6);  // the social SDK completes and logs the activation
  EXPECT_EQ(SocialSdk::ActivationCount(), 1);
}

// Ready is reported on the service's thread, but the actions in onSolvanyInitialized must run on
// the main thread, with isInitialized already true when they do.
TEST_F(SolvanyBootstrapThreads, MainThreadStepRunsOnTheMainThreadAfterTheServiceIsReady) {
  const std::thread::id mainThread = std::this_thread::get_id();
  std::thread::id readyThread, stepThread;
  bool initializedDuringStep = false;
  // The address of a local is the identity of the handler, by which it is removed again at the
  // end.
  Action<const MediationSdkConfiguration&> probe(
      &readyThread,
      [&](const MediationSdkConfiguration&) { readyThread = std::this_thread::get_id(); });
  MediationService::OnSdkInitializedEvent += probe;
  Solvany::onSolvanyInitialized += Action<>(&stepThread, [&] {
    stepThread = std::this_thread::get_id();
    initializedDuringStep = Solvany::isInitialized;
  });
  StartFirstScene();
  Run(2.1);
  EXPECT_FALSE(Solvany::isInitialized);
  // Total 2.9 s, still short of the 3 s mark; the next run goes to 3.2 s.
  Run(0.8);  // the service is not ready yet (1 s after initialise)
  EXPECT_FALSE(Solvany::isInitialized);
  Run(0.3);
  EXPECT_TRUE(Solvany::isInitialized);
  // A default thread id would mean that the probe never ran, and it would also pass the comparison
  // with the main thread.
  EXPECT_NE(readyThread, std::thread::id());
  EXPECT_NE(readyThread, mainThread);
  EXPECT_EQ(stepThread, mainThread);
  EXPECT_TRUE(initializedDuringStep);
  EXPECT_TRUE(Solvany::onSolvanyInitialized.Empty());
  EXPECT_TRUE(sink.Has("[SOLVANY][INFO] Preparing Ads Manager"));
  // The event is static and the probe captures locals of this test, so it must be removed before
  // they go out of scope.
  MediationService::OnSdkInitializedEvent -= probe;
}

// The action list is one-shot: it is emptied after the run, together with whatever was added
// during it. Otherwise this action would run again at every later step.
TEST_F(SolvanyBootstrap, AnActionAddingItselfAgainDuringTheOneShotRunIsDropped) {
  int runs = 0;
  // Its address identifies the action, so the added copy counts as the same handler as the first.
  static int key;
  std::function<void()> again;
  again = [&] {
    ++runs;
    Solvany::onSolvanyInitialized += Action<>(&key, again);
  };
  Solvany::onSolvanyInitialized += Action<>(&key, again);
  StartFirstScene();
  Run(3.5);
  ASSERT_TRUE(Solvany::isInitialized);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(Solvany::onSolvanyInitialized.Empty());
  // Had the added copy survived, this second step would raise runs to 2.
  Solvany::OnMaxSdkInitialized({});  // the main-thread step runs once more
  Run(kDt);
  EXPECT_EQ(runs, 1);
}

// The ads manager is prepared in both cases, and the setting decides only whether it is also
// initialised. The SDK counts as initialised either way.
TEST_F(SolvanyBootstrap, InitializeOnLoadDecidesWhetherTheAdsManagerStarts) {
  SolvanySettings::SetLogLevel(LogLevel::Info);
  for (bool initializeOnLoad : {true, false}) {
    SCOPED_TRACE(initializeOnLoad ? "initializeOnLoad" : "prepare only");
    ASSERT_NE(SolvanySettings::AdSettings(), nullptr);
    SolvanySettings::AdSettings()->initializeOnLoad = initializeOnLoad;
    // A new sink for each round, so the "Initializing AdsManager.." line of the first round cannot
    // be found in the second.
    CaptureLogSink step;
    Solvany::OnMaxSdkInitialized({});
    // The ready handler only queues the step; one frame is needed to run it on the main thread.
    engine.Frame(kDt);
    EXPECT_TRUE(step.Has("[SOLVANY][INFO] Preparing Ads Manager"));
    EXPECT_EQ(step.Has("[SOLVANY][INFO] Initializing AdsManager.."), initializeOnLoad);
    EXPECT_TRUE(Solvany::isInitialized);
    // Cleared so that the next round has to set it again itself.
    Solvany::isInitialized = false;
  }
}

// Asks with Denied on purpose: if the call got through, the privacy string would change from
// "1YNN" to "1YYN", besides the extra lines and SDK starts.
TEST_F(SolvanyBootstrap, InitializeWhileInitializedDoesNothing) {
  StartFirstScene();
  Run(3.5);
  ASSERT_TRUE(Solvany::isInitialized);
  auto before = SdkLines(sink);
  int inits = SocialSdk::InitCount();
  auto records = AttributionSdk::Records().size();
  Solvany::Initialize(AttAuthorizationStatus::Denied);
  EXPECT_EQ(SdkLines(sink), before);
  EXPECT_EQ(SocialSdk::InitCount(), inits);
  EXPECT_EQ(AttributionSdk::Records().size(), records);
  EXPECT_EQ(Privacy::CCPA_STRING, "1YNN");
}

// Running the main-thread step again must not add the handlers a second time, or each ad's revenue
// would be reported twice. One event for each of the three formats gives 3 records; doubled
// handlers would give 6.
TEST_F(SolvanyBootstrap, RevenueHandlersAreNeverSubscribedTwice) {
  StartFirstScene();
  Run(3.5);
  ASSERT_TRUE(Solvany::isInitialized);
  Solvany::OnMaxSdkInitialized({});  // the main-thread step runs once more
  Run(kDt);
  MediationAdInfo ad;
  ad.adUnitIdentifier = "probe-unit";
  ad.adFormat = "BANNER";
  MediationService::InterstitialCallbacks.OnAdRevenuePaidEvent.Invoke("probe-unit", ad);
  MediationService::RewardedCallbacks.OnAdRevenuePaidEvent.Invoke("probe-unit", ad);
  MediationService::BannerCallbacks.OnAdRevenuePaidEvent.Invoke("probe-unit", ad);
  int probes = 0;
  // Start-up may have written records of its own, so only those of the probe unit count.
  for (const AttributionRecord& r : AttributionSdk::Records())
    probes += r.kind == AttributionRecordKind::AdRevenue && r.ad.adUnitId == "probe-unit";
  EXPECT_EQ(probes, 3);
}

// The missing class is one logged failure in the middle of the sequence. The mediation start must
// come after it in the log, and the SDK still ends up initialised.
TEST_F(SolvanyBootstrap, DeviceWithoutTheAdNetworkClassLogsTheFailureAndGoesOn) {
  AndroidDevice::Current().Use(ShippedDevice("no_audience_network.json"));
  StartFirstScene();
  Run(2.1);
  auto texts = sink.Texts();
  int failure = IndexOf(texts,
                        "SetDataProcessingOptions: java.lang.ClassNotFoundException: "
                        "com.facebook.ads.AdSettings");
  ASSERT_GE(failure, 0);
  EXPECT_GT(IndexOf(texts, "[SOLVANY][INFO] Initializing MaxSDK"), failure);
  // Total 3.6 s, past the ready mark at 3 s.
  Run(1.5);
  EXPECT_TRUE(Solvany::isInitialized);
}

// Runs at Debug level and well past initialisation, so that the ads manager's own lines are
// searched too.
TEST_F(SolvanyBootstrap, NoCredentialAppearsInAnyLogLine) {
  StartFirstScene(LogLevel::Debug);
  Run(8);
  ASSERT_TRUE(Solvany::isInitialized);
  for (const std::string& text : sink.Texts()) {
    for (const char* secret : {kMaxKey, kApiKey, kSecret}) {
      EXPECT_EQ(text.find(secret), std::string::npos) << text;
    }
  }
}

// Start-up must not leave two attribution components behind. The handle turns false once the old
// one is destroyed, and the static instance then refers to the new one.
TEST_F(SolvanyBootstrap, AnEarlierAttributionComponentIsReplaced) {
  GameObject& old = GameObject::Create("SingularSDKObject");
  auto& oldSdk = old.AddComponent<AttributionSdk>();
  Handle<AttributionSdk> oldHandle(oldSdk);
  StartFirstScene();
  Run(2.1);
  EXPECT_FALSE(oldHandle);
  ASSERT_TRUE(AttributionSdk::instance);
  EXPECT_NE(AttributionSdk::instance.Get(), &oldSdk);
}

namespace {

// One row: the status goes in, the rest is expected. argCount tells the two Java forms apart: 1 is
// the option list alone, 3 is the list with two integers after it.
struct ConsentCase {
  AttAuthorizationStatus status;
  bool userConsent, doNotSell;
  JavaStringArray options;
  std::size_t argCount;
  const char* ccpa;
};

}  // namespace

// Only Authorized counts as consent. NotDetermined is treated exactly like Denied: no user
// consent, do not sell, the "LDU" option and the string "1YYN".
TEST(SolvanyConsent, StatusGivesTheFlagsOptionsAndPrivacyString) {
  Debug::SetStderr(false);
  AndroidDevice::Current().Use(ShippedDevice("default.json"));
  const ConsentCase cases[] = {
      {AttAuthorizationStatus::Authorized, true, false, {}, 1, "1YNN"},
      {AttAuthorizationStatus::Denied, false, true, {"LDU"}, 3, "1YYN"},
      {AttAuthorizationStatus::NotDetermined, false, true, {"LDU"}, 3, "1YYN"},
  };
  for (const ConsentCase& c : cases) {
    SCOPED_TRACE(std::string(AttAuthorizationStatusName(c.status)));
    // All rows use the same device and its call record grows, so each row checks for exactly one
    // more call.
    std::size_t callsBefore =
        AndroidDevice::Current()
            .CallsTo(AudienceNetwork::AdSettings::JavaClassName, "setDataProcessingOptions")
            .size();
    Solvany::PrepareSettings(c.status);
    MediationConsent consent = MediationService::Get().Settings().consent;
    EXPECT_EQ(consent.hasUserConsent, c.userConsent);
    EXPECT_EQ(consent.doNotSell, c.doNotSell);
    EXPECT_EQ(consent.isAgeRestrictedUser, false);
    EXPECT_EQ(Privacy::HAS_ATT_CONSENT, c.userConsent);
    EXPECT_EQ(Privacy::CCPA_STRING, c.ccpa);
    auto calls = AndroidDevice::Current().CallsTo(AudienceNetwork::AdSettings::JavaClassName,
                                                  "setDataProcessingOptions");
    ASSERT_EQ(calls.size(), callsBefore + 1);
    const JavaCall& call = calls.back();
    ASSERT_EQ(call.args.size(), c.argCount);
    EXPECT_EQ(call.args[0].AsStringArray(), c.options);
    if (c.argCount == 3) {
      EXPECT_EQ(call.args[1].AsInt(), 0);
      EXPECT_EQ(call.args[2].AsInt(), 0);
    }
  }
}

// Both lines are taken from the device's stored preferences and not from the status passed in.
TEST(SolvanyConsent, GdprLinesReportTheStoredTcfValues) {
  Debug::SetStderr(false);
  AndroidDevice::Current().Use(ShippedDevice("consent_platform.json"));
  SolvanySettings::SetLogLevel(LogLevel::Info);
  CaptureLogSink sink;
  Solvany::PrepareSettings(AttAuthorizationStatus::Authorized);
  EXPECT_TRUE(sink.Has("[SOLVANY][INFO] Is GDPR applicable?: 1"));
  EXPECT_TRUE(
      sink.Has("[SOLVANY][INFO] GDPR string: CPXxRfAPXxRfAAfKABENB-CgAAAAAAAAAAYgAAAAAAAA"));
}

// The consent values are read only for the log: a read that fails is one
// error line, and the sequence still ends with the SDK initialised.
TEST_F(SolvanyBootstrap, AFailingConsentReadIsLoggedAndStartUpGoesOn) {
  DeviceProfile device = ShippedDevice("consent_platform.json");
  // A string where an integer is read, which makes the read throw ClassCastException.
  device.sharedPreferences["IABTCF_gdprApplies"] = JavaValue("1");
  AndroidDevice::Current().Use(device);
  StartFirstScene();
  Run(2.1);
  EXPECT_EQ(sink.Count("[SOLVANY][ERROR] Cannot read the consent values: "
                       "java.lang.ClassCastException"),
            1);
  EXPECT_TRUE(sink.Has("[SOLVANY][INFO] Privacy string: 1YNN"));
  EXPECT_TRUE(sink.Has("[SOLVANY][INFO] Initializing MaxSDK"));
  Run(1.5);
  EXPECT_TRUE(Solvany::isInitialized);
}

// The preferences are reached through the current activity, so without one both GDPR lines are
// missing. The privacy string comes from the status alone and is still logged.
TEST(SolvanyConsent, WithoutACurrentActivityTheGdprLinesGiveWayToOneErrorLine) {
  Debug::SetStderr(false);
  DeviceProfile device = ShippedDevice("default.json");
  device.hasActivity = false;
  AndroidDevice::Current().Use(device);
  SolvanySettings::SetLogLevel(LogLevel::Info);
  CaptureLogSink sink;
  Solvany::PrepareSettings(AttAuthorizationStatus::Authorized);
  // Exactly one line for the whole read, not one for each value.
  EXPECT_EQ(sink.Count("[SOLVANY][ERROR] Cannot read the consent values: "
                       "java.lang.NullPointerException"),
            1);
  EXPECT_FALSE(sink.HasSubstring("GDPR string"));
  EXPECT_TRUE(sink.Has("[SOLVANY][INFO] Privacy string: 1YNN"));
}
