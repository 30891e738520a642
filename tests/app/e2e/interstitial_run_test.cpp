// The interstitial at deaths and stage clears in a real headless run with the
// default vendor profile: when it shows, where its revenue goes, how the
// interval holds the next one back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "platform/attribution/attribution_store.h"
#include "tests/app/e2e/fishfling_run.h"

namespace fs = std::filesystem;

namespace {

// What the SDK answered to one request of the game for an interstitial.
struct Request {
  enum Outcome { NoUnit, NotLoaded, TooSoon, Shown } outcome;
  double wait = 0;  ///< seconds until the interval is over (TooSoon only)
  bool operator==(const Request&) const = default;
};

void PrintTo(const Request& r, std::ostream* os) {
  static const char* names[] = {"NoUnit", "NotLoaded", "TooSoon", "Shown"};
  *os << names[r.outcome];
  if (r.outcome == Request::TooSoon) *os << "(" << r.wait << ")";
}

std::vector<Request> InterstitialRequests(const std::string& log) {
  static const std::regex answer(
      R"(\[SOLVANY\]\[INFO\] (?:(ShowInterstitial is called but interstitial ad is not created)"
      R"([^\n]*)|(Interstitial ad is not loaded yet)|(Show Interstitial)|You are trying to show)"
      R"( interstitial ad too frequently\.\nPlease wait ([0-9.]+) seconds before showing another)"
      R"( Interstitial)\n)");
  std::vector<Request> requests;
  for (std::sregex_iterator it(log.begin(), log.end(), answer), end; it != end; ++it) {
    const std::smatch& m = *it;
    if (m[1].matched)
      requests.push_back({Request::NoUnit});
    else if (m[2].matched)
      requests.push_back({Request::NotLoaded});
    else if (m[3].matched)
      requests.push_back({Request::Shown});
    else
      requests.push_back({Request::TooSoon, std::stod(m[4].str())});
  }
  return requests;
}

int IndexOfFirstShow(const std::vector<Request>& requests, std::size_t from = 0) {
  for (std::size_t i = from; i < requests.size(); ++i)
    if (requests[i].outcome == Request::Shown) return static_cast<int>(i);
  return -1;
}

class InterstitialRun : public ::testing::Test {
 protected:
  FishflingRun Play(const std::string& name, const char* seconds) {
    fs::path dir = FreshRunDir(name);
    FishflingRun run =
        RunFishfling(dir, HeadlessArgs(dir, {"--seconds", seconds, "--log-level", "Info"}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    lastDir_ = dir;
    return run;
  }
  fs::path lastDir_;
};

}  // namespace

// Runs are deterministic: the requests of a 30 s run are the first requests
// of the 65 s run, so the one after them is the first request after 30 s.
TEST_F(InterstitialRun, TheFirstRequestAfterThirtySecondsShowsAnAd) {
  const std::vector<Request> early = InterstitialRequests(Play("FirstAd30", "30").err);
  const std::vector<Request> all = InterstitialRequests(Play("FirstAd65", "65").err);
  ASSERT_GT(all.size(), early.size());
  EXPECT_EQ(std::vector<Request>(all.begin(), all.begin() + early.size()), early);

  // The last request of the short run may fall on its last frame, at 30 s.
  std::size_t refused = early.size();
  if (!early.empty() && early.back().outcome == Request::Shown) --refused;
  for (std::size_t i = 0; i < refused; ++i) {
    EXPECT_NE(early[i].outcome, Request::Shown) << i;
    if (early[i].outcome == Request::TooSoon) {
      EXPECT_GT(early[i].wait, 0) << i;
      EXPECT_LE(early[i].wait, 30) << i;
    }
  }
  // At least one request was held back by the interval that runs from the start.
  EXPECT_TRUE(std::any_of(early.begin(), early.end(),
                          [](const Request& r) { return r.outcome == Request::TooSoon; }));
  EXPECT_EQ(IndexOfFirstShow(all), static_cast<int>(refused)) << ::testing::PrintToString(all);
}

// The first ad shows at 30 s or later and closes by itself a few seconds
// after, so the interval that starts at its close outlasts a 65 s run. Over a
// longer run, every request refused between two ads counts down one interval.
TEST_F(InterstitialRun, AfterAnAdTheNextRequestsWaitForTheInterval) {
  const std::vector<Request> early = InterstitialRequests(Play("NextWaits65", "65").err);
  const int first = IndexOfFirstShow(early);
  ASSERT_GE(first, 0) << ::testing::PrintToString(early);
  EXPECT_EQ(IndexOfFirstShow(early, first + 1), -1) << ::testing::PrintToString(early);

  const std::vector<Request> all = InterstitialRequests(Play("NextWaits150", "150").err);
  ASSERT_EQ(IndexOfFirstShow(all), first);
  int refused = 0;
  double lastWait = 30;
  for (std::size_t i = first + 1; i < all.size(); ++i) {
    if (all[i].outcome == Request::Shown) lastWait = 30;
    if (all[i].outcome != Request::TooSoon) continue;
    ++refused;
    EXPECT_GT(all[i].wait, 0) << i;
    EXPECT_LE(all[i].wait, lastWait) << i;
    lastWait = all[i].wait;
  }
  EXPECT_GT(refused, 0) << ::testing::PrintToString(all);
}

TEST_F(InterstitialRun, TheShownAdsRevenueReachesTheAttributionStore) {
  const FishflingRun run = Play("Revenue", "65");
  ASSERT_EQ(CountLines(run.err, "[SOLVANY][INFO] Show Interstitial"), 1) << run.err;

  const nlohmann::json settings = ReadAsset("resources/SolvanySettings/SolvanySettings.json");
  const std::string unitId = settings["adSettings"]["AOS_IS_AdUnitID"];
  const nlohmann::json mediation = ReadAsset("vendors/default.json")["mediation"];
  const std::vector<std::string> networks = mediation["networks"];

  auto read = AttributionStore::ReadAll(DataDir(lastDir_) / AttributionStore::FileName);
  ASSERT_TRUE(read.ok) << read.error;
  std::vector<AttributionRecord> revenue;
  for (const AttributionRecord& r : read.records)
    if (r.kind == AttributionRecordKind::AdRevenue && r.ad.adUnitId == unitId) revenue.push_back(r);
  ASSERT_EQ(revenue.size(), 1u);
  EXPECT_DOUBLE_EQ(revenue[0].ad.revenue, mediation["interstitial"]["revenue"].get<double>());
  EXPECT_EQ(revenue[0].ad.currency, "USD");
  EXPECT_EQ(revenue[0].ad.adPlatform, "AppLovin");
  EXPECT_THAT(networks, ::testing::Contains(revenue[0].ad.networkName));
  EXPECT_EQ(revenue[0].thread, "mediation");
}
