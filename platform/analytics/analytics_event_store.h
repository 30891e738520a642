#pragma once
// The analytics service's event store: one SQLite file (WAL) in the data
// directory, one row per event with its time and thread, and its parameters
// in order. A file that is not an analytics store is moved aside with a log
// line and a fresh store starts at its path.
//
// Durability: an event is made when Append returns, on any thread: it is in
// the store's journal (see StoreWriteQueue) with the id it gets in the file,
// so it survives a kill of the process right after, and the next open replays
// it exactly once (a replay that finds its id holding it adds nothing). The
// store worker commits it to the file; no caller waits on that commit. While
// the file is locked or read-only, events are kept and retried. A store whose
// journal another process owns commits an event before an ordinary thread's
// Append returns, and a service thread's through the worker (a kill can lose
// such an event in the moment before the worker commits it).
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

  /// Makes one event (its id is assigned here); the file takes it in one
  /// transaction. False, with a log line, when it was not written.
  bool Append(const AnalyticsEventRecord& event);

  struct ReadResult {
    bool ok = false;
    std::string error;  ///< why the store could not be read, when !ok
    std::vector<AnalyticsEventRecord> events;
  };
  /// Every event of the store at path in the order of arrival, those its
  /// journal holds too, after the store worker has had its turn with what
  /// this process journaled. Reads the file read-only and changes nothing; a
  /// missing file is an error.
  static ReadResult ReadAll(const std::filesystem::path& path);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
