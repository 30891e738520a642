/*
 * Drives the mediation service through loads, shows, countdowns, refreshes and failures on a clock
 * moved by hand, and checks which callbacks arrive, in what order and on which thread. The fixture
 * restarts the clock and applies a fixed profile, while its Recorder subscribes to the
 * process-wide events and stores them as strings. A test calls the service, advances the clock so
 * that due work runs, then empties the Recorder with Take() and compares. Advance() takes an
 * absolute time, not a step, so repeating the same time only runs work that is already due.
 */
#include "platform/mediation/mediation_service.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/log.h"
#include "platform/services/service_clock.h"
#include "testing/fixed_ad_profiles.h"

namespace {

// Sets the values that the checks below depend on, such as the 30 s banner refresh and the
// interstitial revenue of 0.012, on top of the shared fixed profile.
MediationProfile TestProfile() {
  MediationProfile p = FixedMediationProfile();
  p.bannerRefreshSeconds = 30.0;
  p.interstitial.revenue = 0.012;
  p.rewarded.revenue = 0.025;
  p.banner.revenue = 0.0008;
  return p;
}

// Records every callback as "event:adUnitId" with the thread it ran on.
class Recorder {
 public:
  // Subscribes under the key this, so that these handlers can be removed without touching those of
  // other owners. A failed rewarded display is not subscribed to and would leave no entry.
  Recorder() {
    auto& i = MediationService::InterstitialCallbacks;
    auto& r = MediationService::RewardedCallbacks;
    auto& b = MediationService::BannerCallbacks;
    Ad(i.OnAdLoadedEvent, "IS.loaded");
    Failed(i.OnAdLoadFailedEvent, "IS.loadFailed");
    Ad(i.OnAdDisplayedEvent, "IS.displayed");
    DisplayFailed(i.OnAdDisplayFailedEvent, "IS.displayFailed");
    Ad(i.OnAdHiddenEvent, "IS.hidden");
    Ad(i.OnAdRevenuePaidEvent, "IS.revenue");
    Ad(r.OnAdLoadedEvent, "RV.loaded");
    Failed(r.OnAdLoadFailedEvent, "RV.loadFailed");
    Ad(r.OnAdDisplayedEvent, "RV.displayed");
    Ad(r.OnAdHiddenEvent, "RV.hidden");
    Ad(r.OnAdRevenuePaidEvent, "RV.revenue");
    // The extra reward argument does not fit the helpers below, so this handler is added by hand
    // and needs its own remover.
    r.OnAdReceivedRewardEvent.Add(
        {this, [this](const std::string& id, const MediationReward&, const MediationAdInfo&) {
           Add("RV.reward:" + id);
         }});
    removers_.push_back([this] {
      MediationService::RewardedCallbacks.OnAdReceivedRewardEvent.Remove({this, nullptr});
    });
    Ad(b.OnAdLoadedEvent, "BN.loaded");
    Failed(b.OnAdLoadFailedEvent, "BN.loadFailed");
    Ad(b.OnAdRevenuePaidEvent, "BN.revenue");
  }
  // The callbacks are the process's: a later test must not reach this one.
  ~Recorder() {
    for (auto& remove : removers_) remove();
  }
  // Empties the list, so each check sees only what arrived since the last one. The thread ids
  // stay.
  std::vector<std::string> Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(entries_, {});
  }
  std::vector<std::thread::id> Threads() {
    std::lock_guard lock(mutex_);
    return threads_;
  }
  MediationAdInfo LastAd() {
    std::lock_guard lock(mutex_);
    return lastAd_;
  }
  MediationErrorInfo LastError() {
    std::lock_guard lock(mutex_);
    return lastError_;
  }

 private:
  // Runs on the callback's thread while the test reads from its own, hence the lock. Callers must
  // not hold mutex_ when they call this.
  void Add(std::string e) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(e));
    threads_.push_back(std::this_thread::get_id());
  }
  template <class E>
  void Removing(E& event) {
    // Capturing the event by reference works because the events are static and outlive the
    // recorder. Removal goes by the key, so the handler can be null.
    removers_.push_back([this, &event] { event.Remove({this, nullptr}); });
  }
  void Ad(MediationAdEvent& event, std::string name) {
    Removing(event);
    // The inner braces release mutex_ before Add() locks it again, since a std::mutex must not be
    // locked twice by one thread. Storing the ad first means that LastAd() is already up to date
    // when the entry appears.
    event.Add({this, [this, name](const std::string& id, const MediationAdInfo& ad) {
                 {
                   std::lock_guard lock(mutex_);
                   lastAd_ = ad;
                 }
                 Add(name + ":" + id);
               }});
  }
  void Failed(MediationLoadFailedEvent& event, std::string name) {
    Removing(event);
    event.Add({this, [this, name](const std::string& id, const MediationErrorInfo& e) {
                 {
                   std::lock_guard lock(mutex_);
                   lastError_ = e;
                 }
                 Add(name + ":" + id);
               }});
  }
  // Shares lastError_ with the load failures, so LastError() gives whichever kind came last.
  void DisplayFailed(MediationDisplayFailedEvent& event, std::string name) {
    Removing(event);
    event.Add({this, [this, name](const std::string& id, const MediationErrorInfo& e,
                                  const MediationAdInfo&) {
                 {
                   std::lock_guard lock(mutex_);
                   lastError_ = e;
                 }
                 Add(name + ":" + id);
               }});
  }
  // Gets one entry per subscription, so the destructor undoes them all without a second list of
  // events to keep in step.
  std::vector<std::function<void()>> removers_;
  std::mutex mutex_;
  std::vector<std::string> entries_;
  std::vector<std::thread::id> threads_;
  MediationAdInfo lastAd_;
  MediationErrorInfo lastError_;
};

class MediationServiceThread : public ::testing::Test {
 protected:
  // Runs after the members are constructed, so the recorder is already subscribed when the profile
  // is applied.
  void SetUp() override {
    ServiceClock::Restart();
    MediationService::Configure(TestProfile());
  }
  MediationService& service = MediationService::Get();
  Recorder recorder;
  using V = std::vector<std::string>;
};

TEST_F(MediationServiceThread, InitialisationEndsInTheReadyEventOnTheCallbackThreadAfterTheDelay) {
  std::thread::id readyOn;
  MediationService::OnSdkInitializedEvent.Add(
      {this, [&](const MediationSdkConfiguration&) { readyOn = std::this_thread::get_id(); }});
  // The event is static and its handler writes to the local readyOn, so it must be removed on
  // every way out of the test.
  struct Unsubscribe {
    const void* key;
    ~Unsubscribe() { MediationService::OnSdkInitializedEvent.Remove({key, nullptr}); }
  } unsubscribe{this};
  service.UpdateSettings([](MediationSettings& settings) {
    settings.consent.hasUserConsent = true;
    settings.consent.doNotSell = false;
    settings.sdkKey = "key";
  });
  service.InitializeSdk();
  // After initialisation: not in the snapshot.
  service.UpdateSettings(
      [](MediationSettings& settings) { settings.consent.isAgeRestrictedUser = false; });

  // Together the two advances place the end of initialisation after 0.9 s and no later than 1.0 s.
  ServiceClock::Advance(0.9);
  EXPECT_FALSE(service.IsInitialized());
  ServiceClock::Advance(1.0);
  EXPECT_TRUE(service.IsInitialized());
  EXPECT_EQ(readyOn, service.TestControls().CallbackThreadId());
  EXPECT_NE(readyOn, std::this_thread::get_id());
  // The two flags set before InitializeSdk() are in the snapshot; the one set after it has no
  // value.
  MediationConsent consent = service.TestControls().ConsentAtInitialization();
  EXPECT_EQ(consent.hasUserConsent, true);
  EXPECT_EQ(consent.doNotSell, false);
  EXPECT_FALSE(consent.isAgeRestrictedUser.has_value());
}

TEST_F(MediationServiceThread, LoadFillsAfterItsLatencyOrFailsWhenTold) {
  service.LoadInterstitial("is1");
  service.LoadInterstitial("is1");  // already loading: ignored
  ServiceClock::Advance(0.99);
  EXPECT_FALSE(service.IsInterstitialReady("is1"));
  ServiceClock::Advance(1.0);
  EXPECT_TRUE(service.IsInterstitialReady("is1"));
  EXPECT_EQ(recorder.Take(), V{"IS.loaded:is1"});
  // The ignored second call still counts as a request, though it brought no second loaded event.
  EXPECT_EQ(service.TestControls().LoadRequests().size(), 2u);

  // The false makes the next load of this format and unit fail, with the error code given.
  service.TestControls().ForceNextLoad(MediationAdFormat::Rewarded, "rv1", false,
                                       MediationErrorCode::NetworkTimeout);
  service.LoadRewardedAd("rv1");
  ServiceClock::Advance(2.0);
  EXPECT_FALSE(service.IsRewardedAdReady("rv1"));
  EXPECT_EQ(recorder.LastError().code, MediationErrorCode::NetworkTimeout);
  EXPECT_EQ(ErrorCodeName(recorder.LastError().code), "NetworkTimeout");
}

TEST_F(MediationServiceThread, AShownInterstitialPaysItsRevenueCountsDownAndClosesItself) {
  service.LoadInterstitial("is1");
  ServiceClock::Advance(1.0);
  recorder.Take();
  service.ShowInterstitial("is1");
  // The screen shows the ad at once, before the clock moves on to the displayed callback.
  ASSERT_TRUE(service.Screen().ShowingFullscreenAd().has_value());
  ServiceClock::Advance(1.2);
  EXPECT_EQ(recorder.Take(), (V{"IS.displayed:is1", "IS.revenue:is1"}));
  MediationAdInfo ad = recorder.LastAd();
  EXPECT_EQ(ad.networkName, "NetA");
  EXPECT_EQ(ad.adFormat, "INTER");
  EXPECT_EQ(ad.adUnitIdentifier, "is1");
  EXPECT_DOUBLE_EQ(ad.revenue, 0.012);
  // With 5.0 s left at 1.2 s, the ad closes at 6.2 s, which is where the next advance goes.
  EXPECT_NEAR(service.Screen().ShowingFullscreenAd()->secondsLeft, 5.0, 1e-9);
  EXPECT_FALSE(service.IsInterstitialReady("is1"));

  ServiceClock::Advance(6.2);
  EXPECT_EQ(recorder.Take(), V{"IS.hidden:is1"});
  EXPECT_FALSE(service.Screen().ShowingFullscreenAd().has_value());
  EXPECT_EQ(service.TestControls().PaidImpressions(MediationAdFormat::Interstitial), 1);
  // Take() keeps the thread ids, so this also covers the loaded callback whose entry was dropped
  // above.
  for (std::thread::id id : recorder.Threads())
    EXPECT_EQ(id, service.TestControls().CallbackThreadId());
}

TEST_F(MediationServiceThread, ARewardedAdPaysItsRewardBeforeHiddenUnlessClosedEarly) {
  service.LoadRewardedAd("rv1");
  ServiceClock::Advance(1.0);
  service.ShowRewardedAd("rv1");
  ServiceClock::Advance(6.2);
  EXPECT_EQ(recorder.Take(), (V{"RV.loaded:rv1", "RV.displayed:rv1", "RV.revenue:rv1",
                                "RV.reward:rv1", "RV.hidden:rv1"}));

  // The second ad loads from 6.2 s to 7.2 s and is closed by hand at 8.0 s. Left alone it would
  // have run until about 12.4 s, so no reward is due.
  service.LoadRewardedAd("rv1");
  ServiceClock::Advance(7.2);
  service.ShowRewardedAd("rv1");
  ServiceClock::Advance(8.0);
  service.Screen().CloseFullscreenAd();
  // The time does not change; this runs the work that the close left due.
  ServiceClock::Advance(8.0);
  EXPECT_EQ(recorder.Take(),
            (V{"RV.loaded:rv1", "RV.displayed:rv1", "RV.revenue:rv1", "RV.hidden:rv1"}));
  ServiceClock::Advance(20.0);  // the countdown's own close finds the ad gone
  EXPECT_TRUE(recorder.Take().empty());
}

TEST_F(MediationServiceThread, ShowWithoutAReadyAdOrWithAForcedFailureReportsADisplayFailure) {
  service.ShowInterstitial("is1");
  // The clock stays at 0, so the failure must arrive without any delay.
  ServiceClock::Advance(0);
  EXPECT_EQ(recorder.Take(), V{"IS.displayFailed:is1"});
  EXPECT_EQ(recorder.LastError().code, MediationErrorCode::FullscreenAdNotReady);

  service.LoadInterstitial("is1");
  ServiceClock::Advance(1.0);
  service.TestControls().FailNextShow(MediationAdFormat::Interstitial, "is1");
  service.ShowInterstitial("is1");
  // A normal show would be over by 6.2 s, so a stray displayed or hidden event would have arrived
  // by now.
  ServiceClock::Advance(10.0);
  EXPECT_EQ(recorder.Take(), (V{"IS.loaded:is1", "IS.displayFailed:is1"}));
  // A failed show uses up the loaded ad.
  EXPECT_FALSE(service.IsInterstitialReady("is1"));
  EXPECT_EQ(service.TestControls().PaidImpressions(MediationAdFormat::Interstitial), 0);
}

TEST_F(MediationServiceThread, BannerPaysWhenShownAndAtEachRefreshWhileShown) {
  service.CreateBanner("bn1", BannerPosition::BottomCenter);
  EXPECT_TRUE(service.Screen().Banners().empty());  // created hidden
  // Creating the banner starts its load without a separate call. It is still hidden, so it pays
  // nothing yet.
  ServiceClock::Advance(1.0);
  EXPECT_EQ(recorder.Take(), V{"BN.loaded:bn1"});
  service.ShowBanner("bn1");
  ServiceClock::Advance(1.0);
  EXPECT_EQ(recorder.Take(), V{"BN.revenue:bn1"});
  ASSERT_EQ(service.Screen().Banners().size(), 1u);
  EXPECT_EQ(service.Screen().Banners()[0].position, BannerPosition::BottomCenter);
  EXPECT_TRUE(service.Screen().Banners()[0].loaded);

  ServiceClock::Advance(32.0);  // refresh at 31 s, loaded at 32 s
  EXPECT_EQ(recorder.Take(), (V{"BN.loaded:bn1", "BN.revenue:bn1"}));
  service.HideBanner("bn1");
  // The next refresh falls at 32 + 30 = 62 s and loads at 63 s. A hidden banner goes on refreshing
  // but earns nothing, so the paid count stays at 2.
  ServiceClock::Advance(63.0);
  EXPECT_EQ(recorder.Take(), V{"BN.loaded:bn1"});
  EXPECT_EQ(service.TestControls().PaidImpressions(MediationAdFormat::Banner), 2);

  service.TestControls().ForceNextLoad(MediationAdFormat::Banner, "bn1", false);
  // Creating the same unit again at 63 s starts a new load, which is the one forced to fail by 64
  // s.
  service.CreateBanner("bn1", BannerPosition::TopLeft);
  ServiceClock::Advance(64.0);
  EXPECT_EQ(recorder.Take(), V{"BN.loadFailed:bn1"});
  service.DestroyBanner("bn1");
  EXPECT_FALSE(service.Screen().BannerExists("bn1"));
  // Far beyond another 30 s interval, so a refresh that survived the destruction would show up
  // here.
  ServiceClock::Advance(200.0);
  EXPECT_TRUE(recorder.Take().empty());
}

TEST_F(MediationServiceThread, AThrowingHandlerIsLoggedAndLaterCallbacksStillArrive) {
  CaptureLogSink log;
  // The key is &log rather than the fixture's recorder, so both handlers sit on the same event and
  // are removed separately.
  MediationService::InterstitialCallbacks.OnAdLoadedEvent.Add(
      {&log,
       [](const std::string&, const MediationAdInfo&) { throw std::runtime_error("handler"); }});
  struct Unsubscribe {
    const void* key;
    ~Unsubscribe() {
      MediationService::InterstitialCallbacks.OnAdLoadedEvent.Remove({key, nullptr});
    }
  } unsubscribe{&log};
  service.LoadInterstitial("is1");
  ServiceClock::Advance(1.0);
  service.ShowInterstitial("is1");
  ServiceClock::Advance(10.0);
  EXPECT_TRUE(log.HasSubstring("mediation: a callback threw: handler"));
  EXPECT_EQ(recorder.Take(),
            (V{"IS.loaded:is1", "IS.displayed:is1", "IS.revenue:is1", "IS.hidden:is1"}));
}

TEST_F(MediationServiceThread, LocalExtraParametersAndTheDebuggerAreKeptPerUnit) {
  // std::any_cast needs the exact stored type, so a std::string is passed instead of a literal.
  service.SetBannerLocalExtraParameter("bn1", "amazon_ad_response", std::string("bid"));
  EXPECT_EQ(std::any_cast<std::string>(service.TestControls().LocalExtraParameter(
                MediationAdFormat::Banner, "bn1", "amazon_ad_response")),
            "bid");
  // The same unit id and key under another format finds nothing, so values are kept by format as
  // well as by unit.
  EXPECT_FALSE(
      service.TestControls()
          .LocalExtraParameter(MediationAdFormat::Interstitial, "bn1", "amazon_ad_response")
          .has_value());
  service.ShowMediationDebugger();
  EXPECT_TRUE(service.Screen().IsDebuggerShown());
}

}  // namespace
