/*
 * Sends each line to stderr and to the registered sinks under one process-wide lock. The four
 * named calls all go through Write. CaptureLogSink registers itself and stores lines under a mutex
 * of its own, so they can be read while other threads log.
 */
#include "engine/log/log.h"

#include <algorithm>
#include <cstdio>

namespace {

// mutex guards both other members; the sinks are not owned.
struct LogState {
  std::mutex mutex;
  std::vector<LogSink*> sinks;
  bool toStderr = true;
};

// Created on first use, so logging works even from static initialisers, and the language makes
// that first call thread-safe.
LogState& State() {
  static LogState* state = new LogState();  // never destroyed: threads may log at exit
  return *state;
}

}  // namespace

const char* SeverityName(LogSeverity severity) {
  switch (severity) {
    case LogSeverity::Log:
      return "log";
    case LogSeverity::Warning:
      return "warning";
    case LogSeverity::Error:
      return "error";
    case LogSeverity::Exception:
      return "exception";
  }
  return "log";
}

namespace Debug {

void Write(LogSeverity severity, std::string_view line) {
  LogState& state = State();
  // Held while the sinks run, and not recursive: a sink that logs, or adds or removes a sink, from
  // its Write would deadlock.
  std::lock_guard lock(state.mutex);
  if (state.toStderr) {
    // The precision is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  }
  for (LogSink* sink : state.sinks) sink->Write(severity, line);
}

void Log(std::string_view line) {
  Write(LogSeverity::Log, line);
}
void LogWarning(std::string_view line) {
  Write(LogSeverity::Warning, line);
}
void LogError(std::string_view line) {
  Write(LogSeverity::Error, line);
}
void LogException(std::string_view line) {
  Write(LogSeverity::Exception, line);
}

void AddSink(LogSink* sink) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.sinks.push_back(sink);
}

void RemoveSink(LogSink* sink) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  // Removes every entry for this pointer and does nothing if there is none. Taking the lock waits
  // out a Write in progress, so the sink is not called after this returns.
  std::erase(state.sinks, sink);
}

void SetStderr(bool enabled) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.toStderr = enabled;
}

}  // namespace Debug

CaptureLogSink::CaptureLogSink() {
  Debug::AddSink(this);
}
// Unregisters before the members are destroyed, so no thread can write into a dead lines_.
CaptureLogSink::~CaptureLogSink() {
  Debug::RemoveSink(this);
}

void CaptureLogSink::Write(LogSeverity severity, std::string_view line) {
  std::lock_guard lock(mutex_);
  lines_.push_back({severity, std::string(line)});
}

std::vector<CaptureLogSink::Line> CaptureLogSink::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> CaptureLogSink::Texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  texts.reserve(lines_.size());
  for (const Line& line : lines_) texts.push_back(line.text);
  return texts;
}

bool CaptureLogSink::Has(std::string_view text) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text == text; });
}

bool CaptureLogSink::HasSubstring(std::string_view part) const {
  // Takes no lock here because Count locks mutex_ itself.
  return Count(part) > 0;
}

// Counts lines, not occurrences: a line containing part twice adds one. An empty part matches
// every line.
int CaptureLogSink::Count(std::string_view part) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) {
    return l.text.find(part) != std::string::npos;
  }));
}

void CaptureLogSink::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}
