/*
 * Plays audio ads through a simulated service and checks start-up, loading, showing, pausing and
 * closing against fixed times. Each service test creates units, calls Initialize, then advances
 * engine frames, which move the service clock: a unit loads after start-up, ShowAd starts its
 * spot, and the impression follows during the spot. The service is a single object reached through
 * Get and its start-up events are static, so the fixture reconfigures it for each test and
 * handlers on those events are removed by hand. Profile parsing is tested apart from it.
 */
#include "platform/audio_ads/audio_ad_service.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "platform/audio_ads/audio_ad_dispatcher.h"
#include "platform/services/service_clock.h"
#include "testing/fixed_ad_profiles.h"

namespace {

// Start-up takes 1 s, loads 2 s and always fill, an impression comes 0.3 s
// into a 4 s spot paying 2.5 per mille at placement "logo-test".
AudioAdsProfile FixedProfile() {
  AudioAdsProfile p = FixedAudioAdsProfile();
  // Equal bounds leave no random spread, so loads end at a known time.
  p.loadLatencyMin = p.loadLatencyMax = 2.0;
  p.displayLatencySeconds = 0.3;
  p.spotSeconds = 4.0;
  p.placementId = "logo-test";
  return p;
}

class AudioAdServiceThread : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.05;
  void SetUp() override {
    Debug::SetStderr(false);
    ServiceClock::Restart();  // each test's clock starts at 0, also when run in one process
    AudioAdService::Configure(FixedProfile());
    engine = std::make_unique<Engine>();
    // Attached once the engine exists, so that the frames of Run carry the clock forward.
    ServiceClock::AttachToEngine();
  }
  void Run(double seconds) { engine->RunFor(seconds, kFrame); }
  AudioAdDispatcher* Dispatcher() {
    Handle<GameObject> object = service.DispatcherObject();
    return object ? object->GetComponent<AudioAdDispatcher>() : nullptr;
  }

  AudioAdService& service = AudioAdService::Get();
  std::unique_ptr<Engine> engine;
  CaptureLogSink log;
};

TEST_F(AudioAdServiceThread, StartUpEndsOnTheMainThreadAndTheUnitLoadsAfterwards) {
  std::thread::id finishedOn;
  AudioAdService::OnInitializationFinished +=
      Action<>(this, [&] { finishedOn = std::this_thread::get_id(); });
  std::shared_ptr<AudioAdUnit> unit = service.CreateAdUnit(AudioAdUnitType::AudioLogoAd);
  service.Initialize("key", "1234567890");
  ASSERT_TRUE(service.DispatcherObject());
  EXPECT_EQ(service.DispatcherObject()->name, AudioAdService::DispatcherName);
  // Start-up takes 1 s: 0.9 s is too early and 1.1 s is past it. The unit's 2 s load begins only
  // then, so it is ready by 3.1 s.
  Run(0.9);
  EXPECT_FALSE(service.IsInitialized());
  Run(0.2);
  EXPECT_TRUE(service.IsInitialized());
  EXPECT_EQ(finishedOn, std::this_thread::get_id());
  EXPECT_EQ(service.StoreId(), "1234567890");
  EXPECT_FALSE(unit->IsAdAvailable());
  Run(2.0);
  EXPECT_TRUE(unit->IsAdAvailable());
  // The owner, this, picks the handler to remove, so the callback can be empty. Left in place, the
  // static event would keep a lambda that refers to a dead local.
  AudioAdService::OnInitializationFinished -= Action<>(this, {});
}

// An empty profileFailure leaves the failure to the service itself, as with the empty key, which
// gives code 1.
struct FailureCase {
  const char* apiKey;
  std::optional<AudioAdsInitFailure> profileFailure;
  int code;
  std::string message;
};

TEST_F(AudioAdServiceThread, AFailedStartUpReportsItsCodeAndMessage) {
  const FailureCase cases[] = {
      {"", std::nullopt, 1, "The API key is empty"},
      {"key", AudioAdsInitFailure{7, "Store ID mismatch"}, 7, "Store ID mismatch"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.code);
    AudioAdsProfile profile = FixedProfile();
    profile.initFailure = c.profileFailure;
    AudioAdService::Configure(profile);
    int code = 0;
    std::string message;
    AudioAdService::OnInitializationFailed += Action<int, const std::string&>(
        this, [&](int k, const std::string& m) { code = k, message = m; });
    std::shared_ptr<AudioAdUnit> unit = service.CreateAdUnit(AudioAdUnitType::AudioLogoAd);
    service.Initialize(c.apiKey, "");
    // 4 s exceeds start-up plus load, 1 + 2 = 3 s, so a unit that is still unavailable isn't
    // merely slow.
    Run(4.0);
    AudioAdService::OnInitializationFailed -= Action<int, const std::string&>(this, {});
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(message, c.message);
    EXPECT_FALSE(service.IsInitialized());
    EXPECT_FALSE(unit->IsAdAvailable());
  }
}

TEST_F(AudioAdServiceThread, AShownAdPaysItsImpressionOnTheServiceThreadAndPlaysItsSpot) {
  std::shared_ptr<AudioAdUnit> unit = service.CreateAdUnit(AudioAdUnitType::AudioLogoAd);
  service.Initialize("key", "");
  Run(3.1);
  ASSERT_TRUE(unit->IsAdAvailable());
  std::optional<AudioImpressionData> impression;
  std::thread::id impressionOn;
  unit->listener.OnImpression +=
      Action<const AudioImpressionData&>(this, [&](const AudioImpressionData& d) {
        impression = d;
        impressionOn = std::this_thread::get_id();
      });
  unit->ShowAd();
  EXPECT_TRUE(unit->IsPlaying());
  EXPECT_FALSE(unit->IsAdAvailable());
  // The impression is due at 0.3 s: 0.25 s is before it, 0.35 s after.
  Run(0.25);
  EXPECT_FALSE(impression);
  ASSERT_NE(Dispatcher(), nullptr);
  EXPECT_TRUE(Dispatcher()->SpotPlaying());
  Run(0.1);
  ASSERT_TRUE(impression);
  EXPECT_EQ(impression->placementId, "logo-test");
  EXPECT_EQ(AudioAdUnitTypeName(impression->adUnitType), std::string("AudioLogoAd"));
  EXPECT_DOUBLE_EQ(impression->revenue, 2.5);
  EXPECT_EQ(impressionOn, service.ThreadId());
  // 0.25 + 0.1 + 3.7 = 4.05 s since the show, one frame past the end.
  Run(3.7);  // the spot ends 4 s after the show
  EXPECT_FALSE(unit->IsPlaying());
  EXPECT_FALSE(Dispatcher()->SpotPlaying());
  EXPECT_FALSE(service.Playing());
  Run(2.0);  // and the next ad has loaded
  EXPECT_TRUE(unit->IsAdAvailable());
  EXPECT_EQ(service.ImpressionCount(), 1);
}

TEST_F(AudioAdServiceThread, ThePauseHoldsTheSpotAndTheResumePlaysTheRest) {
  std::shared_ptr<AudioAdUnit> unit = service.CreateAdUnit(AudioAdUnitType::AudioLogoAd);
  service.Initialize("key", "");
  Run(3.1);
  unit->ShowAd();
  Run(1.0);
  service.OnApplicationPause(true);
  Run(0.1);
  EXPECT_FALSE(Dispatcher()->SpotPlaying() && !service.IsPaused());
  ASSERT_TRUE(service.Playing());
  EXPECT_TRUE(service.Playing()->paused);
  // 1 s of the 4 s spot has played, so about 3 s remain; the tolerance of 0.06 allows for one 0.05
  // s frame. The exact value is kept to show that the paused time takes nothing off.
  const double left = service.Playing()->secondsLeft;
  EXPECT_NEAR(left, 3.0, 0.06);
  Run(10.0);  // paused: nothing ends
  EXPECT_TRUE(unit->IsPlaying());
  EXPECT_DOUBLE_EQ(service.Playing()->secondsLeft, left);
  service.OnApplicationPause(false);
  // Stops 0.1 s short of the remaining time; the 0.2 s after it crosses the end.
  Run(left - 0.1);
  EXPECT_TRUE(unit->IsPlaying());
  EXPECT_TRUE(Dispatcher()->SpotPlaying());
  Run(0.2);
  EXPECT_FALSE(unit->IsPlaying());
}

TEST_F(AudioAdServiceThread, ClosedOrDisposedUnitsStopAndADisposedOneNeverLoadsAgain) {
  std::shared_ptr<AudioAdUnit> closed = service.CreateAdUnit(AudioAdUnitType::AudioLogoAd);
  std::shared_ptr<AudioAdUnit> disposed = service.CreateAdUnit(AudioAdUnitType::AudioLogoAd);
  service.Initialize("key", "");
  Run(3.1);
  closed->ShowAd();
  closed->CloseAd();
  disposed->ShowAd();
  disposed->Dispose();
  // Passes the 0.3 s at which impressions come. Both units were stopped before that, yet the
  // closed one still counts and the disposed one doesn't.
  Run(0.5);
  EXPECT_FALSE(closed->IsPlaying());
  EXPECT_FALSE(disposed->IsPlaying());
  EXPECT_EQ(service.ImpressionCount(), 1);  // the closed one had started
  Run(2.0);
  EXPECT_TRUE(closed->IsAdAvailable());
  EXPECT_FALSE(disposed->IsAdAvailable());
}

struct ProfileCase {
  const char* json;
  const char* error;  // "" when valid
};

TEST(AudioAdsProfile, ReadsItsSectionAndNamesTheWrongKey) {
  const ProfileCase cases[] = {
      {R"({"spotSeconds": 8, "revenue": 1.5, "loadLatencySeconds": [1, 2]})", ""},
      {R"({"initFailure": {"code": 3, "message": "bad key"}})", ""},
      {R"({"fillRate": 1.5})", "audioAds.fillRate must be from 0 to 1"},
      {R"({"spotSeconds": 0})", "audioAds.spotSeconds must be above 0"},
      {R"({"initFailure": {"message": "no code"}})", "audioAds.initFailure must be"},
      {R"({"placementId": 4})", "audioAds.placementId must be text"},
  };
  for (const ProfileCase& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      AudioAdsProfile p = AudioAdsProfile::FromJson(nlohmann::json::parse(c.json));
      EXPECT_STREQ(c.error, "");
      // Only the first valid case sets spotSeconds; the one with 0 has thrown by now.
      if (std::string(c.json).find("spotSeconds") != std::string::npos) {
        EXPECT_DOUBLE_EQ(p.spotSeconds, 8);
        EXPECT_DOUBLE_EQ(p.loadLatencyMax, 2);
      }
    } catch (const std::invalid_argument& e) {
      // Needed because an empty error is a prefix of any message: without this line a valid
      // profile that throws would pass the next check, which compares only the start of the text.
      EXPECT_NE(std::string(c.error), "");
      EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
    }
  }
}

}  // namespace
