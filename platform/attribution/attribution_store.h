#pragma once
// The attribution service's store: one SQLite file (WAL) in the data
// directory, one row per record with its time and thread. A file that is not
// an attribution store is moved aside with a log line and a fresh store
// starts at its path.
//
// Durability as for the analytics store: made when Append returns, on any
// thread (revenue arrives on the mediation thread), in the store's journal
// with its id, replayed exactly once by the next open after a kill, committed
// by the store worker; kept and retried while the file is locked or read-only.
//
// Threads: any thread; ReadAll opens its own read-only connection.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/attribution/attribution_record.h"

class AttributionStore {
 public:
  static constexpr const char* FileName = "attribution.sqlite";

  /// Opens the store at path, creating it and its folders when missing.
  /// Never throws; IsOpen() is false (with a log line) when it cannot be used.
  explicit AttributionStore(const std::filesystem::path& path);
  ~AttributionStore();
  AttributionStore(const AttributionStore&) = delete;
  AttributionStore& operator=(const AttributionStore&) = delete;

  bool IsOpen() const;
  /// Makes one record (its id is assigned here); the file takes it in one
  /// transaction. False, with a log line, when it was not written.
  bool Append(const AttributionRecord& record);

  struct ReadResult {
    bool ok = false;
    std::string error;
    std::vector<AttributionRecord> records;
  };
  /// Every record of the store at path in the order of arrival, those its
  /// journal holds too, after the store worker has had its turn with what
  /// this process journaled; read-only.
  static ReadResult ReadAll(const std::filesystem::path& path);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
