/*
 * Checks what SolvanyLogger writes: the configured level decides whether a message goes out, and
 * the method called decides its severity and prefix. The level comes from SolvanySettings, so the
 * fixture writes an asset without extra fields and loads it before each test. The last test does
 * without the fixture to see the logger work with no settings at all. Results are read from a
 * CaptureLogSink opened before the logger is called.
 */
#include "sdk/core/solvany_logger.h"

#include <optional>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "sdk/core/solvany_settings.h"
#include "tests/sdk/core/resource_fixture.h"

using Brindlo::LogLevel;
using Brindlo::SolvanyLogger;
using Brindlo::SolvanySettings;

namespace {

enum class Op { Error, Warn, Info, Debug };

// Turns the Op of a table row into a logger call, so that a row can hold the call as data.
void Call(Op op, std::string_view message) {
  switch (op) {
    case Op::Error:
      SolvanyLogger::Error(message);
      break;
    case Op::Warn:
      SolvanyLogger::Warn(message);
      break;
    case Op::Info:
      SolvanyLogger::Info(message);
      break;
    case Op::Debug:
      SolvanyLogger::Debug(message);
      break;
  }
}

struct LevelCase {
  LogLevel configured;
  Op op;
  // nullopt means that nothing may be written.
  std::optional<CaptureLogSink::Line> expected;
};

class SolvanyLoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetStderr(false);
    resources.WriteSettings("SolvanySettings/SolvanySettings.json");
    // Loads the settings now, before a test opens its sink, so that no lookup message mixes with
    // the lines under test.
    ASSERT_NE(SolvanySettings::Instance(), nullptr);
  }
  ResourceFolder resources;
};

}  // namespace

TEST_F(SolvanyLoggerTest, LevelTableDecidesWhatIsWrittenAndHow) {
  // A level lets through its own messages and the more severe ones: at Warning, Error and Warn are
  // written while Info and Debug are not. None holds back even errors.
  const std::vector<LevelCase> cases = {
      {LogLevel::None, Op::Error, std::nullopt},
      {LogLevel::None, Op::Warn, std::nullopt},
      {LogLevel::None, Op::Info, std::nullopt},
      {LogLevel::None, Op::Debug, std::nullopt},
      {LogLevel::Error, Op::Error, {{LogSeverity::Error, "[SOLVANY][ERROR] x"}}},
      {LogLevel::Error, Op::Warn, std::nullopt},
      {LogLevel::Warning, Op::Error, {{LogSeverity::Error, "[SOLVANY][ERROR] x"}}},
      {LogLevel::Warning, Op::Warn, {{LogSeverity::Warning, "[SOLVANY][WARN] x"}}},
      {LogLevel::Warning, Op::Info, std::nullopt},
      {LogLevel::Warning, Op::Debug, std::nullopt},
      {LogLevel::Info, Op::Info, {{LogSeverity::Log, "[SOLVANY][INFO] x"}}},
      {LogLevel::Info, Op::Debug, std::nullopt},
      {LogLevel::Debug, Op::Info, {{LogSeverity::Log, "[SOLVANY][INFO] x"}}},
      {LogLevel::Debug, Op::Debug, {{LogSeverity::Log, "[SOLVANY][DEBUG] x"}}},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(std::string(Brindlo::LogLevelName(c.configured)) + " op " +
                 std::to_string(static_cast<int>(c.op)));
    // The level is changed in memory, so the asset need not be rewritten for each row. The sink
    // made next is new for each row and holds only that row's output.
    SolvanySettings::SetLogLevel(c.configured);
    CaptureLogSink sink;
    Call(c.op, "x");
    auto lines = sink.Lines();
    if (!c.expected) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    // An ASSERT, because lines[0] is read next and must exist.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].severity, c.expected->severity);
    EXPECT_EQ(lines[0].text, c.expected->text);
  }
}

TEST_F(SolvanyLoggerTest, DefaultLevelIsWarning) {
  // The fixture's asset sets no logLevel, so this is the built-in default.
  EXPECT_EQ(SolvanySettings::GetLogLevel(), LogLevel::Warning);
  CaptureLogSink sink;
  SolvanyLogger::Info("hidden");
  SolvanyLogger::Warn("shown");
  EXPECT_EQ(sink.Texts(), std::vector<std::string>{"[SOLVANY][WARN] shown"});
}

TEST_F(SolvanyLoggerTest, ErrorWritesTheTextFormOfAnyValue) {
  CaptureLogSink sink;
  SolvanyLogger::Error(42);
  SolvanyLogger::Error(-1.5);
  SolvanyLogger::Error(nullptr);
  SolvanyLogger::Error(std::optional<int>());
  SolvanyLogger::Error(true);
  // A null pointer and an empty optional both become empty text, leaving the prefix and its
  // trailing space. A bool is written with a capital letter.
  EXPECT_EQ(sink.Texts(), (std::vector<std::string>{"[SOLVANY][ERROR] 42", "[SOLVANY][ERROR] -1.5",
                                                    "[SOLVANY][ERROR] ", "[SOLVANY][ERROR] ",
                                                    "[SOLVANY][ERROR] True"}));
}

TEST_F(SolvanyLoggerTest, MessageIsWrittenUnchanged) {
  CaptureLogSink sink;
  // The braces and the percent sign would be changed if the message were treated as a format
  // string; outer spaces and the line break must survive too.
  SolvanyLogger::Warn("  two\nlines {0} %s ");
  EXPECT_EQ(sink.Texts(), std::vector<std::string>{"[SOLVANY][WARN]   two\nlines {0} %s "});
}

TEST(SolvanyLoggerWithoutSettings, FiltersAtWarningAndReportsTheMissingAsset) {
  Debug::SetStderr(false);
  // Points the lookup at a folder with no asset. The fixture is not used here because it would
  // write one.
  ResourceFolder empty;
  CaptureLogSink sink;
  SolvanyLogger::Info("hidden");
  SolvanyLogger::Warn("shown");
  const std::string missing =
      "[SOLVANY][ERROR] Found 0 or multiple SolvanySettingss in Resources folder. There should "
      "only be one.";
  // The failed lookup is reported once, without recursion; the next use
  // finds the folder unchanged and does not read or report it again.
  EXPECT_EQ(sink.Texts(),
            (std::vector<std::string>{"NOT found, search all", missing, "[SOLVANY][WARN] shown"}));
}
