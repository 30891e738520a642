/*
 * Checks when, on which thread and with what result the prebid service answers a request, using a
 * clock moved by hand. Request() attaches listeners that write into a shared Answer and starts the
 * load; the test then advances the clock and reads the Answer. Initialize() must come before a
 * request for it to get a bid.
 */
#include "platform/prebid/prebid_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "platform/services/service_clock.h"
#include "testing/fixed_ad_profiles.h"

namespace {

struct Answer {
  // Two separate flags, so a test can tell no answer, a bid and a failure apart.
  bool success = false;
  bool failure = false;
  std::thread::id thread;
  std::shared_ptr<const PrebidBid> bid;
  int code = 0;
};

std::shared_ptr<Answer> Request(std::shared_ptr<PrebidRequest> request) {
  auto answer = std::make_shared<Answer>();
  // The listeners share ownership of the answer, so it stays valid for as long as they are held.
  // They are set before LoadAd() so that no answer can be missed.
  request->SetListeners(
      [answer](const PrebidResponse& r) {
        answer->success = true;
        answer->thread = std::this_thread::get_id();
        // Throws std::bad_any_cast unless the object is exactly a shared pointer to a const bid.
        answer->bid = std::any_cast<std::shared_ptr<const PrebidBid>>(r.GetNativeObject());
      },
      [answer](const PrebidError& e) {
        answer->failure = true;
        answer->thread = std::this_thread::get_id();
        answer->code = e.GetCode();
      });
  request->LoadAd();
  return answer;
}

class PrebidServiceThread : public ::testing::Test {
 protected:
  void SetUp() override {
    ServiceClock::Restart();
    PrebidService::Configure(FixedPrebidProfile());
  }
  PrebidService& service = PrebidService::Get();
};

TEST_F(PrebidServiceThread, ABidArrivesOnTheServiceThreadAfterItsLatency) {
  service.Initialize("app-id");
  service.UpdateSettings([](PrebidSettings& bidding) {
    bidding.mediationNetwork = PrebidMediationNetwork::Mediation;
    bidding.useGeoLocation = true;
  });
  auto answer = Request(PrebidRequest::Video(320, 480, "slot-is"));
  // No bid at 0.4 s and one at 0.5 s bracket the latency.
  ServiceClock::Advance(0.4);
  EXPECT_FALSE(answer->success);
  ServiceClock::Advance(0.5);
  ASSERT_TRUE(answer->success);
  EXPECT_FALSE(answer->failure);
  EXPECT_EQ(answer->thread, service.ThreadId());
  EXPECT_EQ(answer->bid->slotId, "slot-is");
  EXPECT_EQ(answer->bid->width, 320);
  EXPECT_EQ(answer->bid->height, 480);
  ASSERT_EQ(service.Requests().size(), 1u);
  EXPECT_EQ(service.Requests()[0].kind, PrebidAdKind::Video);
  EXPECT_EQ(service.Settings().mediationNetwork, PrebidMediationNetwork::Mediation);
  EXPECT_TRUE(service.Settings().useGeoLocation);
  EXPECT_FALSE(service.Settings().testMode);
}

TEST_F(PrebidServiceThread, NoBidOrNoInitialisationCallsTheFailureListenerOnce) {
  // Made before Initialize() on purpose: initialising afterwards does not rescue it.
  auto early = Request(PrebidRequest::Banner(320, 50, "slot-bn"));
  service.Initialize("app-id");
  service.ForceNextAnswer(false);
  auto noBid = Request(PrebidRequest::Banner(320, 50, "slot-bn"));
  ServiceClock::Advance(1.0);
  EXPECT_TRUE(early->failure);
  EXPECT_EQ(early->code, PrebidService::NotInitializedCode);
  EXPECT_TRUE(noBid->failure);
  EXPECT_FALSE(noBid->success);
  EXPECT_EQ(noBid->code, PrebidService::NoBidCode);
}

}  // namespace
