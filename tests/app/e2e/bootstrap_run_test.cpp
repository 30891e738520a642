// The SDK's start-up in a real headless run of the game, seen from outside:
// its log lines and the stores of the data directory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <tuple>

#include "platform/analytics/analytics_event_store.h"
#include "platform/attribution/attribution_store.h"
#include "tests/app/e2e/fishfling_run.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The whole text is compared, so both widths matter: the title line is 18 + 16 + 18 = 52
// characters, while the closing rule is 56. The leading newline is part of the banner too.
std::string Banner(const char* logLevel) {
  const std::string bar(18, '=');
  return "\n" + bar + " Solvany 3.0.30 " + bar + "\n    Log Level: " + logLevel +
         "\n    Test Mode: False\n" + std::string(56, '=') + "\n";
}

std::string Seconds(double s) {
  return fmt::format("{:.3f}", s);
}

// Seconds from the request to the mediation service's ready report.
double MediationInitDelay() {
  // Taken from the asset, so the expected moment follows a changed delay. A missing key gives a
  // null value, on which get<double> throws instead of yielding 0.
  return ReadAsset("vendors/default.json")["mediation"]["initDelaySeconds"].get<double>();
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A failed read is reported with EXPECT because gtest's ASSERT macros cannot be used in a function
// that returns a value. The caller is marked as failed but goes on with the records in the result.
std::vector<AttributionRecord> AttributionRecords(const fs::path& runDir) {
  auto read = AttributionStore::ReadAll(DataDir(runDir) / AttributionStore::FileName);
  EXPECT_TRUE(read.ok) << read.error;
  return read.records;
}

std::vector<AnalyticsEventRecord> AnalyticsEvents(const fs::path& runDir) {
  auto read = AnalyticsEventStore::ReadAll(DataDir(runDir) / AnalyticsEventStore::FileName);
  EXPECT_TRUE(read.ok) << read.error;
  return read.events;
}

// Numbers are formatted with plain "{}", just as the revenue test formats the attribution side, so
// equal amounts compare equal as strings. An event without parameters is treated like one with an
// empty list, and a name that is not found gives "".
std::string Parameter(const AnalyticsEventRecord& e, const std::string& name) {
  for (const AnalyticsParameter& p : e.parameters.value_or(std::vector<AnalyticsParameter>{}))
    if (p.name == name) return p.IsText() ? p.Text() : fmt::format("{}", p.Number());
  return "";
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

// Four seconds reach past the consent step at 2 s, which logs at Info level, so INFO lines would
// have been due by then and their absence shows that the level filters them.
TEST(BootstrapRun, BannerShowsTheSettingsDefaultsAndInfoLinesStayOut) {
  fs::path dir = FreshRunDir("BannerDefaults");
  FishflingRun run = RunFishfling(dir, HeadlessArgs(dir, {"--seconds", "4"}));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr(Banner("Warning")));
  EXPECT_THAT(run.err, Not(HasSubstr("[SOLVANY][INFO]")));
}

// The argument is lower-case "info" while the banner must print "Info", so this also covers how
// the level's name is read.
TEST(BootstrapRun, AtLogLevelInfoTheBannerSaysSo) {
  fs::path dir = FreshRunDir("BannerInfo");
  FishflingRun run =
      RunFishfling(dir, HeadlessArgs(dir, {"--seconds", "1", "--log-level", "info"}));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Only the skip-offset fix, which runs before the first scene, writes
  // earlier (the default phone has no HyBid SDK).
  const std::string fix = "java.lang.ClassNotFoundException: net.pubnative.lite.sdk.HyBid\n";
  // rfind with position 0 can match only at the start, so nothing may come before these lines. The
  // first text ends with a newline and the banner begins with one, which makes an empty line
  // between them part of the match.
  EXPECT_EQ(run.err.rfind(fix + Banner("Info"), 0), 0u) << run.err;
}

// Runs are deterministic, so a shorter run shows what had happened by its end.
TEST(BootstrapRun, ConsentIsAskedTwoSecondsOfGameTimeAfterTheFirstScene) {
  // The pair brackets the 2 s mark: the line must be absent at 1.95 and present at 2.05, which
  // pins the moment to within 0.05 s on either side.
  for (double seconds : {1.95, 2.05}) {
    SCOPED_TRACE(seconds);
    fs::path dir = FreshRunDir("Consent" + Seconds(seconds));
    FishflingRun run = RunFishfling(
        dir, HeadlessArgs(dir, {"--seconds", Seconds(seconds), "--log-level", "Info"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Has(SdkLines(run.err), "[SOLVANY][INFO] Initialize Authorized"), seconds > 2)
        << run.err;
  }
}

TEST(BootstrapRun, TheReadyStepRunsOnceTheMediationServiceIsReady) {
  // The mediation request goes out with consent at 2 s, so its delay counts from there. With a
  // delay of 1.5, for example, the runs would last 3.45 and 3.55 s.
  const double ready = 2 + MediationInitDelay();
  for (double seconds : {ready - 0.05, ready + 0.05}) {
    SCOPED_TRACE(seconds);
    fs::path dir = FreshRunDir("Ready" + Seconds(seconds));
    FishflingRun run = RunFishfling(
        dir, HeadlessArgs(dir, {"--seconds", Seconds(seconds), "--log-level", "Info"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto lines = SdkLines(run.err);
    // Expected in both runs: in the shorter one it shows that the service had been asked to start,
    // so a missing ready step means it was still waiting.
    EXPECT_TRUE(Has(lines, "[SOLVANY][INFO] Initializing MaxSDK")) << run.err;
    EXPECT_EQ(Has(lines, "[SOLVANY][INFO] Preparing Ads Manager"), seconds > ready) << run.err;
  }
}

TEST(BootstrapRun, InitializingLinesComeInOrderOnceInTheWholeRun) {
  fs::path dir = FreshRunDir("InitializingLines");
  FishflingRun run =
      RunFishfling(dir, HeadlessArgs(dir, {"--seconds", "65", "--log-level", "Info"}));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> consent = {
      "[SOLVANY][INFO] Initialize Authorized",     "[SOLVANY][INFO] Consent status: Authorized",
      "[SOLVANY][INFO] Is GDPR applicable?: 0",    "[SOLVANY][INFO] GDPR string: ",
      "[SOLVANY][INFO] Privacy string: 1YNN",      "[SOLVANY][INFO] Initializing Facebook SDK",
      "[SOLVANY][INFO] Initializing Singular SDK", "[SOLVANY][INFO] Initializing MaxSDK",
  };
  const std::vector<std::string> ready = {"[SOLVANY][INFO] Preparing Ads Manager",
                                          "[SOLVANY][INFO] Initializing AdsManager.."};
  auto lines = SdkLines(run.err);
  // Consent and the start of the vendor SDKs run in one call: nothing comes
  // between. (The game scene's own lines, such as the cross-promotion
  // button's, may come before.)
  auto first = std::find(lines.begin(), lines.end(), consent.front());
  // Guards the copy below, which would otherwise run past the end. If the first consent line is
  // missing, first equals end and 0 >= 8 stops the test here.
  ASSERT_GE(lines.end() - first, static_cast<std::ptrdiff_t>(consent.size())) << run.err;
  EXPECT_EQ(std::vector<std::string>(first, first + consent.size()), consent);
  // The two ready lines must be neighbours, but where they stand in the log is left open, since
  // they depend on the mediation delay.
  auto step = std::search(lines.begin(), lines.end(), ready.begin(), ready.end());
  EXPECT_NE(step, lines.end()) << run.err;
  // Counted over the full 65 seconds, so a step repeated late in the run fails as well. Whole
  // lines are compared, which makes the trailing space of "GDPR string: " significant.
  for (const auto& line : consent) EXPECT_EQ(CountLines(run.err, line), 1) << line;
  for (const auto& line : ready) EXPECT_EQ(CountLines(run.err, line), 1) << line;

  // The attribution service was started once, on the main thread.
  std::vector<std::pair<std::string, std::string>> starts;
  // Other kinds are skipped because ad revenue records also land in this store, and those carry
  // the mediation thread.
  for (const AttributionRecord& r : AttributionRecords(dir)) {
    if (r.kind == AttributionRecordKind::Session || r.kind == AttributionRecordKind::Registration)
      starts.emplace_back(AttributionRecordKindName(r.kind), r.thread);
  }
  const std::vector<std::pair<std::string, std::string>> expected = {{"session", "main"},
                                                                     {"registration", "main"}};
  // Comparing the whole list checks three things at once: the session comes before the
  // registration, neither is repeated, and both came from the main thread.
  EXPECT_EQ(starts, expected);
}

// A revenue handler subscribed twice would write two attribution records
// for one impression; analytics logs each impression once. The callbacks
// come on the mediation service's thread (under ThreadSanitizer in CI).
TEST(BootstrapRunThreads, EveryPaidImpressionReachesAttributionOnceFromTheMediationThread) {
  fs::path dir = FreshRunDir("RevenueOnce");
  FishflingRun run = RunFishfling(dir, HeadlessArgs(dir, {"--seconds", "65"}));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::tuple<std::string, std::string>> attributed, impressions;
  for (const AttributionRecord& r : AttributionRecords(dir)) {
    if (r.kind != AttributionRecordKind::AdRevenue) continue;
    EXPECT_EQ(r.thread, "mediation");
    // Network and amount together stand for one impression; the analytics side builds the same
    // pair from its ad_source and value parameters.
    attributed.emplace_back(r.ad.networkName, fmt::format("{}", r.ad.revenue));
  }
  for (const AnalyticsEventRecord& e : AnalyticsEvents(dir)) {
    if (e.name == "ad_impression")
      impressions.emplace_back(Parameter(e, "ad_source"), Parameter(e, "value"));
  }
  // Sorting removes any difference in order between the two stores but keeps duplicates: three
  // impressions with one attributed twice would give 4 entries against 3.
  std::sort(attributed.begin(), attributed.end());
  std::sort(impressions.begin(), impressions.end());
  // Without this, two empty lists would compare equal and the test would pass with no ad shown.
  EXPECT_GE(attributed.size(), 2u);  // the banner and the interstitial at least
  EXPECT_EQ(attributed, impressions);
}

TEST(BootstrapRun, WithoutTheSocialAdNetworkClassTheFailureIsLoggedAndStartUpGoesOn) {
  struct Case {
    const char* device;
    bool missingClass;
  };
  // The second device is the control: the same run on the default phone must log the failure zero
  // times, which ties the line to the missing class.
  for (Case c : {Case{"no_audience_network.json", true}, Case{"default.json", false}}) {
    SCOPED_TRACE(c.device);
    fs::path dir = FreshRunDir(std::string("Device-") + c.device);
    const std::string device = (fs::path(FISHFLING_ASSET_DIR) / "devices" / c.device).string();
    FishflingRun run = RunFishfling(
        dir, HeadlessArgs(dir, {"--seconds", "5", "--log-level", "Info", "--device", device}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(CountLines(run.err,
                         "SetDataProcessingOptions: java.lang.ClassNotFoundException: "
                         "com.facebook.ads.AdSettings"),
              c.missingClass ? 1 : 0)
        << run.err;
    // The failure may be logged, but not as an SDK error, and the next check requires start-up to
    // reach the ads manager on both devices.
    EXPECT_THAT(run.err, Not(HasSubstr("[SOLVANY][ERROR]")));
    EXPECT_TRUE(Has(SdkLines(run.err), "[SOLVANY][INFO] Initializing AdsManager..")) << run.err;
  }
}

TEST(BootstrapRun, NoCredentialAppearsInTheOutputOrInTheDataDirectory) {
  // Each value is distinctive enough that finding it anywhere can only mean that the key was
  // written out. The runner withholds inherited keys of these names, so the child sees just these.
  const EnvironmentVariables keys = {
      {"SOLVANY_MAX_KEY", "e2eMAXkey-7f3a91c55d0e4b28a1"},
      {"SOLVANY_SINGULAR_API_KEY", "e2eAPIkey-b62c04f81e9d"},
      {"SOLVANY_SINGULAR_SECRET_KEY", "e2oAVQWYP-a5f528ho27h0h7"},
  };
  fs::path dir = FreshRunDir("NoCredential");
  FishflingRun run =
      RunFishfling(dir, HeadlessArgs(dir, {"--seconds", "65", "--log-level", "Debug"}), keys);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The keys reached the services: none says it started without one.
  EXPECT_THAT(run.err, Not(HasSubstr("is not configured")));
  EXPECT_THAT(run.err, Not(HasSubstr("without an SDK key")));
  EXPECT_THAT(run.err, Not(HasSubstr("without an API key")));
  EXPECT_THAT(run.err, Not(HasSubstr("without a secret key")));
  // Start-up must have got this far, or the searches below would cover a run that had hardly used
  // its keys.
  ASSERT_THAT(run.err, HasSubstr("[SOLVANY][INFO] Initializing AdsManager.."));

  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(DataDir(dir)))
    if (entry.is_regular_file()) files.push_back(entry.path());
  // With no files the search of the data directory would check nothing and still succeed.
  ASSERT_FALSE(files.empty());
  for (const auto& [name, value] : keys) {
    EXPECT_THAT(run.out, Not(HasSubstr(value))) << name;
    EXPECT_THAT(run.err, Not(HasSubstr(value))) << name;
    // The raw bytes are searched rather than the stores' records, so text in any column or in a
    // side file next to a store is covered too.
    for (const fs::path& file : files) EXPECT_THAT(ReadBytes(file), Not(HasSubstr(value))) << file;
  }
}
