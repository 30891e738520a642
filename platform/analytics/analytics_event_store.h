#pragma once
// The analytics service's event store: one SQLite file (WAL) in the data
// directory, one row per event with its time and thread, and its parameters
// in order. A file that is not an analytics store is moved aside with a log
// line and a fresh store starts at its path.
//
// Durability: an event appended on an ordinary thread (the main thread) is
// committed before Append returns, and survives a kill of the process right
// after. One appended on a service thread goes through the store worker (see
// StoreWriteQueue), so that the main thread stepping that service never waits
// on a commit; a kill can lose such an event only in the moment before the
// worker commits it. While the file is locked or read-only, events are kept
// in memory and retried.
//
// Threads: any thread; ReadAll opens its own read-only connection and may
// run beside a writer.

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
  /// Every event of the store at path in the order of arrival, after the
  /// store worker has had its turn with what this process queued. Opens the
  /// file read-only and changes nothing; a missing file is an error.
  static ReadResult ReadAll(const std::filesystem::path& path);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
