#pragma once
// The analytics service's event store: one SQLite file (WAL) in the data
// directory, one row per event with its time and thread, and its parameters
// in order. A file that is not an analytics store is moved aside with a log
// line and a fresh store starts at its path.
//
// Threads: one thread at a time per store (the service serialises its use);
// ReadAll opens its own read-only connection and may run beside a writer.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/analytics/analytics_event_record.h"

class AnalyticsEventStore {
 public:
  /// Name of the store file in the data directory.
  static constexpr const char* FileName = "analytics.sqlite";

  /// Opens the store at path, creating it and its folders when missing.
  /// Never throws; IsOpen() is false (with a log line) when it cannot be used.
  explicit AnalyticsEventStore(const std::filesystem::path& path);
  ~AnalyticsEventStore();
  AnalyticsEventStore(const AnalyticsEventStore&) = delete;
  AnalyticsEventStore& operator=(const AnalyticsEventStore&) = delete;

  bool IsOpen() const;
  const std::filesystem::path& Path() const;

  /// Writes one event (its id is assigned here) in one transaction. False,
  /// with a log line, when it was not written.
  bool Append(const AnalyticsEventRecord& event);

  struct ReadResult {
    bool ok = false;
    std::string error;  ///< why the store could not be read, when !ok
    std::vector<AnalyticsEventRecord> events;
  };
  /// Every event of the store at path in the order of arrival. Opens the file
  /// read-only and changes nothing; a missing file is an error.
  static ReadResult ReadAll(const std::filesystem::path& path);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
