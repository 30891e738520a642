/*
 * Checks that lines given to Debug reach every live CaptureLogSink with their severity and text
 * unchanged, also when eight threads log at once. A sink listens from its construction until its
 * scope ends, so each test creates its sink before it logs.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/log/log.h"

namespace {

TEST(Log, EachSeverityReachesTheSinkExactlyAsWritten) {
  Debug::SetStderr(false);
  CaptureLogSink sink;
  Debug::Log("ordinary line");
  Debug::LogWarning("warning: with  two spaces");
  // An empty message still counts as a line, which is why four lines are expected below.
  Debug::LogError("");
  Debug::LogException("exception line");
  std::vector<CaptureLogSink::Line> lines = sink.Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].severity, LogSeverity::Log);
  EXPECT_EQ(lines[1].severity, LogSeverity::Warning);
  EXPECT_EQ(lines[1].text, "warning: with  two spaces");
  EXPECT_EQ(lines[2].severity, LogSeverity::Error);
  EXPECT_EQ(lines[2].text, "");
  EXPECT_EQ(lines[3].severity, LogSeverity::Exception);
}

TEST(Log, ASinkHearsNothingOnceRemoved) {
  Debug::SetStderr(false);
  CaptureLogSink outer;
  {
    CaptureLogSink inner;
    Debug::Log("both");
  }
  Debug::Log("outer only");
  EXPECT_EQ(outer.Texts(), (std::vector<std::string>{"both", "outer only"}));
}

TEST(LogThreads, LinesFromManyThreadsAreNeitherLostNorTorn) {
  Debug::SetStderr(false);
  CaptureLogSink sink;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i)
        Debug::Log("thread " + std::to_string(t) + " line " + std::to_string(i));
    });
  // The counts are read only after every join, when all 8 * 200 = 1600 lines have been logged.
  for (auto& th : threads) th.join();
  EXPECT_EQ(sink.Lines().size(), 1600u);
  EXPECT_EQ(sink.Count("thread 3 line "), 200);
  EXPECT_TRUE(sink.Has("thread 7 line 199"));
}

}  // namespace
