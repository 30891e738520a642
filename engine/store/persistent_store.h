#pragma once
// The persistent key-value store: integers and strings under text keys, kept
// in one SQLite file in WAL mode. A write is made when the call returns: it is
// in the store's journal (see StoreWriteQueue), so a crash or a kill of the
// process right after keeps it, and the next open replays it; the store
// worker commits it to the file, in one transaction with the other writes
// waiting then, so the file alone always holds each key at its old or its
// new value, and the writes in the order they were made. A file that
// is not a store (garbage, another database, a damaged store) is moved aside
// with one log line and a fresh store starts at its path; nothing is
// overwritten.
//
// A write never waits for SQLite: not for the worker's commit, nor, while the file is
// locked by someone else or cannot be written, for the file (writes are kept
// in order, reads see them, and the worker retries them until they are in
// the file). Checkpoints run on the worker too. A store whose journal another
// process owns (it has the store open) commits each write before the call
// returns, as a store without a journal does.
//
// A read of a key with no write waiting goes through a second connection of
// the file's, so it never waits for the worker's commit of other writes.
//
// Threads: any thread; each call holds the store's lock for its own work.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class PersistentStore {
 public:
  /// A store kept in memory only; its values go when it is destroyed.
  PersistentStore();
  /// Opens the store file at path, creating it and its parent folders when
  /// missing. Never throws: when the file cannot be used at all (and cannot be
  /// moved aside) the store keeps its values in memory and logs an error.
  explicit PersistentStore(const std::filesystem::path& path);
  ~PersistentStore();
  PersistentStore(const PersistentStore&) = delete;
  PersistentStore& operator=(const PersistentStore&) = delete;

  /// The integer under key, or defaultValue when the key is absent or holds a string.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  /// The string under key, or defaultValue when the key is absent or holds an integer.
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  bool HasKey(std::string_view key) const;

  /// Writes take effect at once: journaled (or, without a journal,
  /// committed) on return, and kept and retried while the file cannot take
  /// them. False, with an error line in the log, only when a write committed
  /// directly can never succeed and the old value stays.
  bool SetInt(std::string_view key, int value);
  bool SetString(std::string_view key, std::string_view value);
  bool DeleteKey(std::string_view key);
  bool DeleteAll();
  /// Nothing to flush: every write is committed or kept for the worker.
  void Save() {}

  /// False for a memory store, including one that stands in for a file that failed to open.
  bool IsPersistent() const;
  /// The file path given at construction (empty for a memory store).
  const std::filesystem::path& Path() const;

  struct IntsRead {
    bool ok = false;
    std::string error;  ///< why the store could not be read, when !ok
    std::map<std::string, std::int64_t> values;
  };
  /// Every integer value of the store file at path by key, with the writes
  /// its journal holds applied, for a reader beside the writer: read-only,
  /// nothing changed; a missing file is an error.
  static IntsRead ReadInts(const std::filesystem::path& path);

 private:
  /// ReadInts of what the file alone holds.
  static IntsRead ReadIntsInFile(const std::filesystem::path& path);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};
