#include "app/report/report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <SDL_image.h>

#include <fstream>
#include <sstream>

#include "app/report/attribution_summary.h"
#include "app/report/event_summary.h"
#include "platform/analytics/analytics_event_store.h"
#include "platform/attribution/attribution_store.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

AnalyticsEventRecord Event(std::string name, std::vector<AnalyticsParameter> parameters) {
  AnalyticsEventRecord e;
  e.time = 1.7e9;
  e.thread = "main";
  e.name = std::move(name);
  e.parameters = std::move(parameters);
  return e;
}

AnalyticsEventRecord Impression(const char* format, const char* network, double value) {
  return Event("ad_impression", {{"ad_platform", "MAX"},
                                 {"ad_source", network},
                                 {"ad_format", format},
                                 {"currency", "USD"},
                                 {"value", value}});
}

void Exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << message;
}

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("fishfling-report-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void WriteAnalytics(const std::vector<AnalyticsEventRecord>& events) {
    AnalyticsEventStore store(dir_ / AnalyticsEventStore::FileName);
    ASSERT_TRUE(store.IsOpen());
    for (const auto& e : events) ASSERT_TRUE(store.Append(e));
  }
  void WriteAttribution(const std::vector<std::string>& milestones, int revenueRecords) {
    AttributionStore store(dir_ / AttributionStore::FileName);
    ASSERT_TRUE(store.IsOpen());
    AttributionRecord session;
    session.time = 1.7e9;
    session.kind = AttributionRecordKind::Session;
    ASSERT_TRUE(store.Append(session));
    for (const std::string& name : milestones) {
      AttributionRecord record;
      record.time = 1.7e9;
      record.thread = "main";
      record.name = name;
      ASSERT_TRUE(store.Append(record));
    }
    for (int i = 0; i < revenueRecords; ++i) {
      AttributionRecord record;
      record.time = 1.7e9;
      record.kind = AttributionRecordKind::AdRevenue;
      record.ad.revenue = 0.25;
      ASSERT_TRUE(store.Append(record));
    }
  }
  int Run(fs::path png = {}) {
    out_.str("");
    err_.str("");
    return RunReport({dir_, std::move(png), &out_, &err_});
  }

  fs::path dir_;
  std::ostringstream out_, err_;
};

}  // namespace

TEST_F(ReportTest, PrintsTheFunnelEventsImpressionsAndMilestones) {
  std::vector<AnalyticsEventRecord> events{Event("app_open", {})};
  events.back().parameters.reset();
  for (int stage = 0; stage < 3; ++stage) {
    std::string value = "Stage " + std::string(stage < 10 ? "00" : "0") + std::to_string(stage);
    events.push_back(Event("Try", {{"Stage", value}}));
    events.push_back(Event("Try", {{"Stage", value}}));
    if (stage < 2) events.push_back(Event("Clear", {{"Stage", value}}));
  }
  events.push_back(Event("Try", {{"Stage", "Stage 1234"}}));
  events.push_back(Impression("Interstitial", "AppLovin", 0.0123));
  events.push_back(Impression("Interstitial", "AppLovin", 0.0100));
  events.push_back(Impression("Banner", "Meta", 0.001));
  WriteAnalytics(events);
  WriteAttribution({"Stage_10", "IS_5", "Stage_10"}, 2);

  EXPECT_EQ(Run(), 0) << err_.str();
  const std::string text = out_.str();
  EXPECT_EQ(err_.str(), "");
  // Aligned columns: numbers right-aligned under their titles.
  EXPECT_THAT(text, HasSubstr("  stage  tries  clears\n"
                              "      0      2       1\n"
                              "      1      2       1\n"
                              "      2      2       0\n"
                              "   1234      1       0\n"));
  EXPECT_THAT(text, HasSubstr("  Try                7\n"));
  EXPECT_THAT(text, HasSubstr("  app_open           1\n"));
  EXPECT_THAT(text, HasSubstr("  Banner        Meta                1       0.001000\n"));
  EXPECT_THAT(text, HasSubstr("  Interstitial  AppLovin            2       0.022300\n"));
  EXPECT_THAT(text, HasSubstr("  all                               3       0.023300\n"));
  EXPECT_THAT(text, HasSubstr("  Stage_10       2  2023-11-14 22:13:20\n"));
  EXPECT_THAT(text, HasSubstr("  IS_5           1"));
  EXPECT_THAT(text, HasSubstr("records: 2, 0.500000 USD"));
}

TEST_F(ReportTest, MissingStoresGiveOneLineEach) {
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(err_.str(), "report: no analytics store at " +
                            (dir_ / AnalyticsEventStore::FileName).string() + "\n" +
                            "report: no attribution store at " +
                            (dir_ / AttributionStoreFile()).string() + "\n");
  fs::remove_all(dir_);
  EXPECT_EQ(Run(), 1);  // no data directory at all
}

TEST_F(ReportTest, UnreadableStoresGiveOneLineEachAndStayUntouched) {
  const std::string garbage = "not a database, just some words that fill a page or two";
  std::ofstream(dir_ / AnalyticsEventStore::FileName) << garbage;
  std::ofstream(dir_ / AttributionStoreFile()) << garbage;
  EXPECT_EQ(Run(), 1);
  EXPECT_THAT(err_.str(), HasSubstr("report: cannot read the analytics store"));
  EXPECT_THAT(err_.str(), HasSubstr("report: cannot read the attribution store"));
  std::ifstream in(dir_ / AnalyticsEventStore::FileName);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);

  fs::remove(dir_ / AnalyticsEventStore::FileName);
  sqlite3* other = nullptr;  // a database of someone else's
  sqlite3_open((dir_ / AnalyticsEventStore::FileName).c_str(), &other);
  Exec(other, "CREATE TABLE t(x)");
  sqlite3_close(other);
  EXPECT_EQ(Run(), 1);
  EXPECT_THAT(err_.str(), HasSubstr("not an analytics store"));
}

TEST_F(ReportTest, DrawsTheFunnelIntoAPng) {
  WriteAnalytics({Event("Try", {{"Stage", "Stage 000"}}), Event("Try", {{"Stage", "Stage 000"}}),
                  Event("Clear", {{"Stage", "Stage 000"}}),
                  Event("Try", {{"Stage", "Stage 001"}})});
  WriteAttribution({}, 0);
  const fs::path png = dir_ / "funnel.png";
  EXPECT_EQ(Run(png), 0) << err_.str();
  EXPECT_THAT(out_.str(), HasSubstr("chart written to"));
  SDL_Surface* image = IMG_Load(png.c_str());
  ASSERT_NE(image, nullptr) << IMG_GetError();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGBA32, 0);
  int tries = 0, clears = 0;
  auto* pixels = static_cast<const Uint8*>(rgba->pixels);
  for (int y = 0; y < rgba->h; ++y)
    for (int x = 0; x < rgba->w; ++x) {
      const Uint8* p = pixels + y * rgba->pitch + x * 4;
      tries += p[0] == 70 && p[1] == 120 && p[2] == 200;
      clears += p[0] == 70 && p[1] == 170 && p[2] == 100;
    }
  // Bars scale with the counts: tries 2 + 1, clears 1 (plus the two legend swatches).
  EXPECT_NEAR(static_cast<double>(tries - 100) / (clears - 100), 3.0, 0.1);
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(image);
}

TEST_F(ReportTest, APngThatCannotBeWrittenIsOneLine) {
  WriteAnalytics({});
  WriteAttribution({}, 0);
  EXPECT_EQ(Run(dir_ / "no-such-folder" / "funnel.png"), 1);
  EXPECT_THAT(err_.str(), HasSubstr("report: cannot write"));
}

TEST(StageNumber, ReadsTheTrailingNumber) {
  const std::pair<const char*, int> good[] = {{"Stage 007", 7},
                                              {"Stage -005", -5},
                                              {"Stage 1234", 1234},
                                              {" 000", 0},
                                              {"Hell Stage 012", 12}};
  for (const auto& [text, expected] : good) {
    int number = -99;
    EXPECT_TRUE(StageNumberOf(text, number)) << text;
    EXPECT_EQ(number, expected) << text;
  }
  for (const char* bad : {"Stage", "Stage ", "Stage 7x", "Stage 99999999999"}) {
    int number = 0;
    EXPECT_FALSE(StageNumberOf(bad, number)) << bad;
  }
}
