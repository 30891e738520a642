/*
 * Keeps the newest matching log lines in a bounded queue, filled by Write and copied out by Lines
 * under one mutex.
 */
#include "app/window/log_tail.h"

LogTail::LogTail(std::string marker, std::size_t keep) : marker_(std::move(marker)), keep_(keep) {
  Debug::AddSink(this);
}

LogTail::~LogTail() {
  Debug::RemoveSink(this);
}

void LogTail::Write(LogSeverity, std::string_view line) {
  // Lines without the marker leave before the lock is taken.
  if (line.find(marker_) == std::string_view::npos) return;
  std::lock_guard lock(mutex_);
  lines_.emplace_back(line);
  while (lines_.size() > keep_) lines_.pop_front();
}

std::vector<std::string> LogTail::Lines() const {
  std::lock_guard lock(mutex_);
  return {lines_.begin(), lines_.end()};
}
