#pragma once
// The last lines of the engine log that contain a marker (the SDK's
// "[SOLVANY]"), for the debug window. Registers itself as a log sink while
// it lives. Any thread may log; Lines() is for the main thread.

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "engine/log/log.h"

class LogTail : public LogSink {
 public:
  explicit LogTail(std::string marker = "[SOLVANY]", std::size_t keep = 12);
  ~LogTail() override;
  LogTail(const LogTail&) = delete;
  LogTail& operator=(const LogTail&) = delete;

  void Write(LogSeverity severity, std::string_view line) override;
  /// Oldest first.
  std::vector<std::string> Lines() const;

 private:
  std::string marker_;
  std::size_t keep_;
  mutable std::mutex mutex_;
  std::deque<std::string> lines_;
};
