#pragma once
// The engine log. Four severities; every line goes to stderr (unless turned
// off) and to each registered sink. Any thread may write; sinks are called
// one line at a time under the log's lock.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

enum class LogSeverity { Log, Warning, Error, Exception };

/// Short name of a severity ("log", "warning", "error", "exception").
const char* SeverityName(LogSeverity severity);

/// Receives every log line. Write is called under the log's lock.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogSeverity severity, std::string_view line) = 0;
};

/// The engine's log calls, named after the engine's severities.
namespace Debug {
void Log(std::string_view line);
void LogWarning(std::string_view line);
void LogError(std::string_view line);
void LogException(std::string_view line);
void Write(LogSeverity severity, std::string_view line);

/// Registers a sink until RemoveSink; the caller keeps ownership.
void AddSink(LogSink* sink);
void RemoveSink(LogSink* sink);
/// Turns the stderr sink on or off (on by default).
void SetStderr(bool enabled);
}  // namespace Debug

/// Keeps every line written while it is registered, exactly as written.
/// Registers itself on construction and unregisters on destruction.
class CaptureLogSink : public LogSink {
 public:
  struct Line {
    LogSeverity severity;
    std::string text;
  };
  CaptureLogSink();
  ~CaptureLogSink() override;
  CaptureLogSink(const CaptureLogSink&) = delete;
  CaptureLogSink& operator=(const CaptureLogSink&) = delete;

  void Write(LogSeverity severity, std::string_view line) override;
  /// A copy of the lines so far, in order.
  std::vector<Line> Lines() const;
  /// Only the texts, in order.
  std::vector<std::string> Texts() const;
  /// True when some line equals text exactly.
  bool Has(std::string_view text) const;
  /// True when some line contains part.
  bool HasSubstring(std::string_view part) const;
  /// Number of lines that contain part.
  int Count(std::string_view part) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};
