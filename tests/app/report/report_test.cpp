/*
 * Fills analytics, attribution and stage death stores in a temporary folder, runs the report over
 * that folder, and checks the text, the PNG chart and the HTML page that come out. The write
 * helpers have to finish before Run, because the report is handed the folder and opens the stores
 * itself. Its output and its errors land in two string streams, and its return value is the exit
 * status: 0, or 1 when a store cannot be used or an output file cannot be written. The
 * FunnelChartLayout and StageNumber tests need no files and call the layout and the number parser
 * directly.
 */
#include "app/report/report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <SDL_image.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/report/attribution_summary.h"
#include "app/report/event_summary.h"
#include "app/report/funnel_chart.h"
#include "app/report/funnel_chart_layout.h"
#include "app/report/stage_death_log.h"
#include "platform/analytics/analytics_event_store.h"
#include "platform/attribution/attribution_store.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The parameters are optional in the record: a list given here counts as present even when it is
// empty, so a caller that wants none at all has to reset them afterwards. The fixed time 1.7e9 is
// 2023-11-14 22:13:20 UTC, the text the milestone table is checked for.
AnalyticsEventRecord Event(std::string name, std::vector<AnalyticsParameter> parameters) {
  AnalyticsEventRecord e;
  e.time = 1.7e9;
  e.thread = "main";
  e.name = std::move(name);
  e.parameters = std::move(parameters);
  return e;
}

// The report groups these events by format and network and adds up their values, so two calls with
// the same pair end up in one row.
AnalyticsEventRecord Impression(const char* format, const char* network, double value) {
  return Event("ad_impression", {{"ad_platform", "MAX"},
                                 {"ad_source", network},
                                 {"ad_format", format},
                                 {"currency", "USD"},
                                 {"value", value}});
}

// An ASSERT returns from this helper alone, not from the test that called it; the caller goes on
// after a failed statement.
void Exec(sqlite3* db, const std::string& sql) {
  char* message = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << message;
}

class ReportTest : public ::testing::Test {
 protected:
  // The test's name and the process id in the folder's name keep tests that run at the same time
  // apart. Whatever an earlier process with the same id left there is removed first, so each test
  // starts with an empty folder.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("fishfling-report-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
            std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The store is a local, so it is closed when the helper returns and before the report reads the
  // file. An empty list still opens the store, which gives a test a store without events.
  void WriteAnalytics(const std::vector<AnalyticsEventRecord>& events) {
    AnalyticsEventStore store(dir_ / AnalyticsEventStore::FileName);
    ASSERT_TRUE(store.IsOpen());
    for (const auto& e : events) ASSERT_TRUE(store.Append(e));
  }
  // Writes one session record, then a record for each name, then the revenue records. A name given
  // twice becomes two records. Each revenue record is worth 0.25, so a count of 2 has to be
  // reported as 0.500000 USD.
  void WriteAttribution(const std::vector<std::string>& milestones, int revenueRecords) {
    AttributionStore store(dir_ / AttributionStore::FileName);
    ASSERT_TRUE(store.IsOpen());
    AttributionRecord session;
    session.time = 1.7e9;
    session.kind = AttributionRecordKind::Session;
    ASSERT_TRUE(store.Append(session));
    // The kind stays at its default here, and the report lists such records as milestones.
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
  // The death log is reached through static calls, so it has to be opened on this test's folder
  // and closed again before the report reads it. Each entry is one death: {1, 1, 2} is two at
  // stage 1 and one at stage 2.
  void WriteDeaths(const std::vector<int>& stages) {
    StageDeathLog::Open(dir_);
    for (int stage : stages) StageDeathLog::Add(stage);
    StageDeathLog::Close();
  }
  // Both streams are emptied first, so after a second call in the same test they hold that call's
  // text alone. A path left empty asks for no file of that kind.
  int Run(fs::path png = {}, fs::path html = {}) {
    out_.str("");
    err_.str("");
    ReportOptions options;
    options.dataDir = dir_;
    options.pngFile = std::move(png);
    options.writeChart = WriteFunnelChart;
    options.htmlFile = std::move(html);
    options.out = &out_;
    options.err = &err_;
    return RunReport(options);
  }

  fs::path dir_;
  std::ostringstream out_, err_;
};

}  // namespace

TEST_F(ReportTest, PrintsTheFunnelEventsImpressionsAndMilestones) {
  // An empty parameter list and no list at all are different records; the reset on the next line
  // makes this the second kind, and the event must still be counted.
  std::vector<AnalyticsEventRecord> events{Event("app_open", {})};
  events.back().parameters.reset();
  for (int stage = 0; stage < 3; ++stage) {
    std::string value = "Stage " + std::string(stage < 10 ? "00" : "0") + std::to_string(stage);
    events.push_back(Event("Try", {{"Stage", value}}));
    events.push_back(Event("Try", {{"Stage", value}}));
    if (stage < 2) events.push_back(Event("Clear", {{"Stage", value}}));
  }
  // A number wider than the three-digit padding has to be read whole and sorted by value, after
  // stage 7.
  events.push_back(Event("Try", {{"Stage", "Stage 1234"}}));
  events.push_back(Impression("Interstitial", "AppLovin", 0.0123));
  events.push_back(Impression("Interstitial", "AppLovin", 0.0100));
  events.push_back(Impression("Banner", "Meta", 0.001));
  WriteAnalytics(events);
  // The repeated name is not next to its twin, so a count of 2 shows that records are grouped by
  // name and not by neighbourhood.
  WriteAttribution({"Stage_10", "IS_5", "Stage_10"}, 2);
  WriteDeaths({1, 1, 2, 7});

  EXPECT_EQ(Run(), 0) << err_.str();
  const std::string text = out_.str();
  EXPECT_EQ(err_.str(), "");
  // Aligned columns: numbers right-aligned under their titles; deaths from
  // the death log, also at a stage without tries.
  EXPECT_THAT(text, HasSubstr("  stage  tries  clears  deaths\n"
                              "      0      2       1       0\n"
                              "      1      2       1       2\n"
                              "      2      2       0       1\n"
                              "      7      0       0       1\n"
                              "   1234      1       0       0\n"));
  EXPECT_THAT(text, Not(HasSubstr("no deaths were recorded")));
  // Three stages with two tries each, and the one at stage 1234, make 7.
  EXPECT_THAT(text, HasSubstr("  Try                7\n"));
  EXPECT_THAT(text, HasSubstr("  app_open           1\n"));
  EXPECT_THAT(text, HasSubstr("  Banner        Meta                1       0.001000\n"));
  // 0.0123 + 0.0100 = 0.022300 for the pair; the banner's 0.001 brings the total row to 0.023300.
  EXPECT_THAT(text, HasSubstr("  Interstitial  AppLovin            2       0.022300\n"));
  EXPECT_THAT(text, HasSubstr("  all                               3       0.023300\n"));
  EXPECT_THAT(text, HasSubstr("  Stage_10       2  2023-11-14 22:13:20\n"));
  EXPECT_THAT(text, HasSubstr("  IS_5           1"));
  EXPECT_THAT(text, HasSubstr("records: 2, 0.500000 USD"));
}

TEST_F(ReportTest, MissingStoresGiveOneLineEach) {
  EXPECT_EQ(Run(), 1);
  // The whole error text is compared, so a missing death log must not add a line of its own,
  // unlike the other two stores.
  EXPECT_EQ(err_.str(), "report: no analytics store at " +
                            (dir_ / AnalyticsEventStore::FileName).string() + "\n" +
                            "report: no attribution store at " +
                            (dir_ / AttributionStoreFile()).string() + "\n");
  fs::remove_all(dir_);
  EXPECT_EQ(Run(), 1);  // no data directory at all
}

TEST_F(ReportTest, UnreadableStoresGiveOneLineEachAndStayUntouched) {
  const std::string garbage = "not a database, just some words that fill a page or two";
  // Each stream is a temporary that closes at the end of its statement, so the words are on disk
  // before the report runs.
  std::ofstream(dir_ / AnalyticsEventStore::FileName) << garbage;
  std::ofstream(dir_ / AttributionStoreFile()) << garbage;
  std::ofstream(dir_ / StageDeathLog::FileName) << garbage;
  EXPECT_EQ(Run(), 1);
  EXPECT_THAT(err_.str(), HasSubstr("report: cannot read the analytics store"));
  EXPECT_THAT(err_.str(), HasSubstr("report: cannot read the attribution store"));
  EXPECT_THAT(err_.str(), HasSubstr("report: cannot read the stage death store"));
  std::ifstream deaths(dir_ / StageDeathLog::FileName);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(deaths), {}), garbage);
  std::ifstream in(dir_ / AnalyticsEventStore::FileName);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);

  // The words have to go first, or SQLite could not create a table in that file. What replaces
  // them is a valid database with the wrong tables, which needs a different message.
  fs::remove(dir_ / AnalyticsEventStore::FileName);
  sqlite3* other = nullptr;  // a database of someone else's
  sqlite3_open((dir_ / AnalyticsEventStore::FileName).c_str(), &other);
  Exec(other, "CREATE TABLE t(x)");
  sqlite3_close(other);
  // The attribution file still holds the words, so the status would be 1 in any case; the message
  // is what proves that the foreign database was recognised.
  EXPECT_EQ(Run(), 1);
  EXPECT_THAT(err_.str(), HasSubstr("not an analytics store"));
}

TEST_F(ReportTest, DrawsTheFunnelIntoAPng) {
  WriteAnalytics({Event("Try", {{"Stage", "Stage 000"}}), Event("Try", {{"Stage", "Stage 000"}}),
                  Event("Try", {{"Stage", "Stage 000"}}), Event("Clear", {{"Stage", "Stage 000"}}),
                  Event("Try", {{"Stage", "Stage 001"}}),
                  Event("Clear", {{"Stage", "Stage 001"}})});
  WriteAttribution({}, 0);
  WriteDeaths({0, 0, 1});
  const fs::path png = dir_ / "funnel.png";
  EXPECT_EQ(Run(png), 0) << err_.str();
  EXPECT_THAT(out_.str(), HasSubstr("chart written to"));
  SDL_Surface* image = IMG_Load(png.c_str());
  ASSERT_NE(image, nullptr) << IMG_GetError();
  // RGBA32 puts the bytes in the order red, green, blue, alpha on every platform, which the
  // indexes 0 to 2 below rely on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGBA32, 0);
  auto count = [&](ChartColour c) {
    int n = 0;
    auto* pixels = static_cast<const Uint8*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y)
      for (int x = 0; x < rgba->w; ++x) {
        // Rows are stepped by the pitch, since a surface row may be longer than its width times 4
        // bytes.
        const Uint8* p = pixels + y * rgba->pitch + x * 4;
        // Only exact matches count, so a pixel blended with its surroundings is left out; the
        // tolerance of 0.05 below leaves room for such edges.
        n += p[0] == c.r && p[1] == c.g && p[2] == c.b;
      }
    return n - 100;  // less the legend's swatch
  };
  // Bars scale with the counts: tries 3 + 1, clears 1 + 1, deaths 2 + 1.
  const double tries = count(funnel_colours::kTries), clears = count(funnel_colours::kClears),
               deaths = count(funnel_colours::kDeaths);
  // Guards the two divisions. Bars of equal width cover areas in proportion to their counts: 4
  // tries to 2 clears is 2.0, and 3 deaths to 2 clears is 1.5.
  ASSERT_GT(clears, 0);
  EXPECT_NEAR(tries / clears, 2.0, 0.05);
  EXPECT_NEAR(deaths / clears, 1.5, 0.05);
  // The layout is given two stages with empty counts, so the width must follow from the stages and
  // not from the values.
  EXPECT_EQ(rgba->w, LayOutFunnelChart({{0, {}}, {1, {}}}).width);
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(image);
}

TEST(FunnelChartLayout, StaysReadableFromOneStageToMany) {
  for (int stages : {0, 1, 8, 40, 400}) {
    std::map<int, StageCounts> funnel;
    // Tries fall from 40 to 1 and start again at stage 40, while deaths climb to 409 at stage 399,
    // so the bars' scale has to follow the largest value of any kind.
    for (int stage = 0; stage < stages; ++stage) funnel[stage] = {40 - stage % 40, 30, 10 + stage};
    const FunnelChartLayout chart = LayOutFunnelChart(funnel);
    SCOPED_TRACE(stages);
    EXPECT_GE(chart.width, kFunnelChartMinWidth);
    // Up to 40 stages the chart keeps to its fixed maximum; beyond that it may grow by 4 pixels a
    // stage, which allows 1700 for 400 stages.
    EXPECT_LE(chart.width, stages <= 40 ? kFunnelChartMaxWidth : 4 * stages + 100);
    for (const ChartRect& r : chart.rects) {
      EXPECT_GE(r.x, 0);
      EXPECT_LE(r.x + r.w, chart.width);
      EXPECT_GE(r.y, 0);
      EXPECT_LE(r.y + r.h, chart.height);
    }
    std::vector<int> stageLabels;
    bool title = false, stageAxis = false, valueAxis = false;
    for (const ChartText& t : chart.texts) {
      title |= t.text == "Stage funnel";
      stageAxis |= t.text == "stage";
      valueAxis |= t.text == "count";
      EXPECT_GE(t.size, 12) << t.text;
      // The stage labels are told from other text by their place: centred, and in a band between
      // 64 and 40 pixels above the bottom edge. Moving them in the layout means moving this band
      // too.
      if (t.anchor == ChartText::Anchor::Middle && t.y > chart.height - 64 &&
          t.y < chart.height - 40)
        stageLabels.push_back(t.x);
    }
    EXPECT_TRUE(title && stageAxis && valueAxis);
    // Starting at 1 and comparing with the size keeps the empty and the one-label case out of the
    // loop. The check also needs the labels to come in order from left to right.
    for (std::size_t i = 1; i < stageLabels.size(); ++i)
      EXPECT_GE(stageLabels[i] - stageLabels[i - 1], 22);  // labels never run into each other
    // Up to 40 stages every stage is labelled.
    if (stages <= 40) {
      EXPECT_EQ(static_cast<int>(stageLabels.size()), stages);
    }
  }
}

TEST(FunnelChartLayout, AHardStageStandsOutByItsDeathsBar) {
  const FunnelChartLayout chart =
      LayOutFunnelChart({{0, {4, 1, 0}}, {1, {20, 4, 19}}, {2, {2, 1, 1}}});
  int tallestDeaths = 0, tallestDeathsX = -1, tallestTriesX = -1, tallestTries = 0;
  for (const ChartRect& r : chart.rects) {
    // The width limit leaves out wide rectangles such as backgrounds, and keeping the tallest
    // match passes over smaller ones of the same colour. That leaves stage 1, with 19 deaths
    // against 20 tries.
    if (r.colour.r == funnel_colours::kDeaths.r && r.h > tallestDeaths && r.w < 20)
      tallestDeaths = r.h, tallestDeathsX = r.x;
    if (r.colour.b == funnel_colours::kTries.b && r.colour.r == funnel_colours::kTries.r &&
        r.h > tallestTries && r.w < 20)
      tallestTries = r.h, tallestTriesX = r.x;
  }
  // Stage 1's deaths bar stands right beside its tries bar and is nearly as tall.
  EXPECT_GT(tallestDeathsX, tallestTriesX);
  EXPECT_LT(tallestDeathsX - tallestTriesX, 40);
  EXPECT_NEAR(double(tallestDeaths) / tallestTries, 19.0 / 20.0, 0.02);
}

// Parses the page with a real XML parser and checks that every expected
// name is the whole text of a table cell. Exit status 0 when both hold.
constexpr const char* kCheckPage = R"(
import sys, xml.etree.ElementTree as E
page = E.parse(sys.argv[1])
ns = '{http://www.w3.org/1999/xhtml}'
cells = {''.join(td.itertext()) for td in page.iter(ns + 'td')}
assert page.find('.//{http://www.w3.org/2000/svg}svg') is not None, 'no chart'
expected = open(sys.argv[2], encoding='utf-8').read().split('\n')
missing = [n for n in expected if n and n not in cells]
if missing: sys.exit('missing: %r' % missing)
)";

TEST_F(ReportTest, WritesOneWellFormedPageWithEveryEventName) {
  // Each odd name tests a different hazard in the page: tags, ampersands and quotes, the ends of
  // CDATA sections and comments, and characters of several bytes.
  const std::vector<std::string> names = {"app_open",
                                          "<script>alert('x')</script>",
                                          "a & b \"quoted\"",
                                          "]]> --> <!--",
                                          "na\xC3\xAFve \xE2\x9C\x93",
                                          "Try",
                                          "Clear",
                                          "ad_impression"};
  std::vector<AnalyticsEventRecord> events;
  for (const std::string& name : names) {
    if (name == "Try" || name == "Clear") {
      events.push_back(Event(name, {{"Stage", "Stage 003"}}));
    } else if (name == "ad_impression") {
      events.push_back(Impression("Banner", "<b>Net</b>", 0.5));
    } else {
      events.push_back(Event(name, {}));
    }
  }
  // XML 1.0 does not allow the bell character, and 0xC3 followed by a space is an unfinished UTF-8
  // sequence. Each must come out as U+FFFD, the bytes EF BF BD in the expected file.
  events.push_back(Event("bell\x07 and a broken \xC3 byte", {}));
  WriteAnalytics(events);
  WriteAttribution({"Stage_10"}, 1);
  const fs::path page = dir_ / "report.html", expected = dir_ / "expected.txt";
  {
    // The inner block closes the file before Python reads it. The script splits it at line breaks,
    // so a name must not contain one.
    std::ofstream out(expected);
    for (const std::string& name : names) out << name << '\n';
    out << "bell\xEF\xBF\xBD and a broken \xEF\xBF\xBD byte\n<b>Net</b>\nStage_10\n";
  }
  ASSERT_EQ(Run({}, page), 0) << err_.str();
  EXPECT_THAT(out_.str(), HasSubstr("Report page written to " + page.string()));

  const fs::path script = dir_ / "check.py";
  std::ofstream(script) << kCheckPage;
  // The single quotes keep a path with spaces together as one shell argument.
  const std::string command =
      "python3 '" + script.string() + "' '" + page.string() + "' '" + expected.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;

  std::ifstream in(page);
  const std::string html(std::istreambuf_iterator<char>(in), {});
  EXPECT_THAT(html, Not(HasSubstr("<script")));  // escaped, never markup
  // The page has to stand alone, with no image, link, font or style fetched from elsewhere.
  for (const char* external : {"src=", "href=", "url(", "@import"})
    EXPECT_THAT(html, Not(HasSubstr(external))) << external;
}

// With no stores the page is still written, and carries the error text in place of a chart, though
// the status is 1. The second half supplies empty stores, so that the missing folder is the
// problem under test.
TEST_F(ReportTest, APageWithoutStoresNamesTheProblemAndAPageThatCannotBeWrittenIsOneLine) {
  const fs::path page = dir_ / "report.html";
  EXPECT_EQ(Run({}, page), 1);
  std::ifstream in(page);
  const std::string html(std::istreambuf_iterator<char>(in), {});
  EXPECT_THAT(html, HasSubstr("no analytics store at"));
  EXPECT_THAT(html, Not(HasSubstr("<svg")));

  WriteAnalytics({});
  WriteAttribution({}, 0);
  EXPECT_EQ(Run({}, dir_ / "no-such-folder" / "report.html"), 1);
  EXPECT_THAT(err_.str(), HasSubstr("report: cannot write"));
}

// Both stores exist and are readable, so the error comes from the chart's missing parent folder.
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
    // The start value -99 is none of the expected numbers, so a call that returned true without
    // setting the number would fail.
    int number = -99;
    EXPECT_TRUE(StageNumberOf(text, number)) << text;
    EXPECT_EQ(number, expected) << text;
  }
  // In turn: no number, a space with no digits after it, a letter after the digit, and a value
  // beyond the range of a 32-bit int.
  for (const char* bad : {"Stage", "Stage ", "Stage 7x", "Stage 99999999999"}) {
    int number = 0;
    EXPECT_FALSE(StageNumberOf(bad, number)) << bad;
  }
}
