/*
 * Logs events through the Analytics front end and reads them back from the store file on disk, so
 * the checks cover what was really written. The fixture gives each test its own directory; a test
 * configures the service, logs, and then calls Events(). Other tests cover a foreign file in the
 * store's place, a service without a directory, and reading files that are no store.
 */
#include "platform/analytics/analytics_service.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <thread>

#include "engine/log/log.h"
#include "platform/analytics/analytics.h"
#include "platform/analytics/analytics_app.h"
#include "platform/analytics/analytics_event_store.h"
#include "platform/services/thread_label.h"

namespace fs = std::filesystem;

namespace {

// The process id keeps test processes running at the same time apart, and leftovers of an earlier
// run are removed. The directory itself is not created, so a test that writes a file there first
// must create it.
fs::path FreshDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() /
                 ("fishfling-analytics-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  return dir;
}

class AnalyticsServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override {
    // Shutdown comes before the removal, so that the service is no longer using the directory when
    // it is deleted.
    AnalyticsService::Shutdown();
    fs::remove_all(dir_);
  }
  void Configure() { AnalyticsService::Configure({dir_, {}, ServiceThreadMode::Stepped}); }
  // Reads the file directly instead of asking the service. A failed read is recorded as a test
  // failure, but the function still returns what it got, so callers check the size before
  // indexing.
  std::vector<AnalyticsEventRecord> Events() {
    auto read = AnalyticsEventStore::ReadAll(dir_ / AnalyticsEventStore::FileName);
    EXPECT_TRUE(read.ok) << read.error;
    return read.events;
  }
  fs::path dir_;
};

}  // namespace

TEST_F(AnalyticsServiceTest, StoresEventsWithParametersInOrder) {
  Configure();
  Analytics::LogEvent("plain");
  Analytics::LogEvent("empty", {});
  // The key "a" appears twice and out of alphabetical order: parameters are a list, so duplicates
  // and order must survive. An event logged without parameters also stays distinct from one with
  // an empty list.
  Analytics::LogEvent("mixed", {{"b", "two"}, {"a", 0.0123}, {"c", ""}, {"a", -1.5}});
  auto events = Events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].name, "plain");
  EXPECT_FALSE(events[0].parameters.has_value());
  EXPECT_EQ(events[1].name, "empty");
  ASSERT_TRUE(events[1].parameters.has_value());
  EXPECT_TRUE(events[1].parameters->empty());
  std::vector<AnalyticsParameter> expected{{"b", "two"}, {"a", 0.0123}, {"c", ""}, {"a", -1.5}};
  EXPECT_EQ(events[2].parameters, expected);
  EXPECT_EQ(events[0].thread, "main");
  EXPECT_LE(events[0].time, events[2].time);
  EXPECT_GT(events[0].time, 1.6e9);  // seconds since the epoch, not since start
}

TEST_F(AnalyticsServiceTest, TextThatLooksLikeSqlIsStoredAsIs) {
  Configure();
  // The quote would end an SQL string literal if the text were pasted into a statement. It is used
  // as event name, key and value to cover all three.
  const std::string name = "x'); DROP TABLE events; --";
  Analytics::LogEvent(name, {{name, name}});
  auto events = Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, name);
  EXPECT_EQ((*events[0].parameters)[0], AnalyticsParameter(name, name));
}

TEST_F(AnalyticsServiceTest, EventsKeepTheLoggingThread) {
  Configure();
  std::thread named([] {
    SetCurrentThreadName("mediation");
    Analytics::LogEvent("from-mediation");
  });
  // Joining before the next thread starts fixes the order of the two events.
  named.join();
  std::thread unnamed([] { Analytics::LogEvent("from-unnamed"); });
  unnamed.join();
  auto events = Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].thread, "mediation");
  // rfind with position 0 tests for a prefix; the rest of a generated thread name is not fixed.
  EXPECT_EQ(events[1].thread.rfind("thread-", 0), 0u) << events[1].thread;
}

TEST_F(AnalyticsServiceTest, EventsSurviveAReconfigure) {
  Configure();
  Analytics::LogEvent("first run");
  Configure();
  Analytics::LogEvent("second run");
  auto events = Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].name, "second run");
}

TEST_F(AnalyticsServiceTest, AFileThatIsNotAStoreIsMovedAsideNotOverwritten) {
  fs::create_directories(dir_);
  {
    // The inner scope closes the stream, so the text is on disk before the service looks at the
    // file.
    std::ofstream garbage(dir_ / AnalyticsEventStore::FileName);
    garbage << "these are not the events you are looking for, not at all, no, really not";
  }
  CaptureLogSink log;
  Configure();
  // The file is left alone until the first event needs the store.
  EXPECT_FALSE(log.HasSubstring("moved it to"));
  Analytics::LogEvent("after");
  EXPECT_TRUE(log.HasSubstring("moved it to")) << ::testing::PrintToString(log.Texts());
  ASSERT_EQ(Events().size(), 1u);
  // Exactly one file may carry the .broken- mark: the old content is kept under a new name while
  // the new store takes the usual one.
  int broken = 0;
  for (const auto& entry : fs::directory_iterator(dir_))
    if (entry.path().filename().string().find(".broken-") != std::string::npos) ++broken;
  EXPECT_EQ(broken, 1);
}

TEST_F(AnalyticsServiceTest, WithoutADataDirectoryEventsGoNowhereWithOneLine) {
  CaptureLogSink log;
  AnalyticsService::Configure({});
  Analytics::LogEvent("a");
  Analytics::LogEvent("b");
  // Two events are dropped but the notice appears once, so a session without storage does not fill
  // the log.
  EXPECT_EQ(log.Count("events are not stored"), 1);
  EXPECT_TRUE(AnalyticsService::StorePath().empty());
}

TEST(AnalyticsEventStoreRead, MissingOrForeignFilesAreErrorsAndStayUntouched) {
  fs::path dir = FreshDir("read");
  fs::create_directories(dir);
  auto missing = AnalyticsEventStore::ReadAll(dir / "none.sqlite");
  EXPECT_FALSE(missing.ok);
  EXPECT_FALSE(missing.error.empty());

  const std::string text = "plain text, not a database";
  { std::ofstream(dir / "text.sqlite") << text; }
  auto foreign = AnalyticsEventStore::ReadAll(dir / "text.sqlite");
  EXPECT_FALSE(foreign.ok);
  EXPECT_FALSE(foreign.error.empty());
  // The file is read again byte by byte, since a failed read must not have altered it.
  std::ifstream in(dir / "text.sqlite");
  std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(after, text);
  // No fixture is used here, so the test removes its directory itself.
  fs::remove_all(dir);
}
