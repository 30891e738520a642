#pragma once
// An open SQLite connection owned by one store. Statements prepared on it must
// be finalised before it closes (declare them after the connection).
//
// Threads: one thread at a time (opened with SQLITE_OPEN_NOMUTEX); the owner
// serialises its use.

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

class SqliteConnection {
 public:
  /// What a statement does when it meets another connection's lock: SQLite's
  /// busy handler when one is set, else a wait of up to timeout (0: it fails
  /// at once). SQLite keeps one of the two per connection.
  struct BusyWait {
    int (*handler)(void*, int) = nullptr;
    void* argument = nullptr;
    std::chrono::milliseconds timeout{0};
  };

  SqliteConnection() = default;

  /// Opens path with flags (SQLITE_OPEN_*, NOMUTEX is added). On failure the
  /// connection is closed and error says why (with SQLite's result code in code).
  static SqliteConnection Open(const std::filesystem::path& path, int flags, std::string& error,
                               int& code);

  explicit operator bool() const { return db_ != nullptr; }
  sqlite3* Get() const { return db_.get(); }
  void Close() { db_.reset(); }

  /// Runs one or more statements without results; SQLite's result code.
  int Exec(std::string_view sql);
  /// The message of the last failure on this connection.
  std::string ErrorMessage() const;
  /// How long a statement waits for another connection's lock (0: fails at
  /// once); replaces a busy handler.
  void SetBusyTimeout(std::chrono::milliseconds wait);
  /// Calls handler(argument, tries) when a statement meets a lock (null: fails
  /// at once); replaces a busy timeout.
  void SetBusyHandler(int (*handler)(void*, int), void* argument);
  /// The wait set last through this connection, to be given back with SetBusy.
  const BusyWait& Busy() const { return busy_; }
  void SetBusy(const BusyWait& busy);
  std::int64_t LastInsertRowid() const;
  /// The first column of a one-row query as an integer (0 when it yields no
  /// row). code is SQLITE_OK or the failure.
  std::int64_t QueryInt(std::string_view sql, int& code);
  /// The first column of a one-row query as text (empty when it yields no row).
  std::string QueryText(std::string_view sql, int& code);

 private:
  struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };
  std::unique_ptr<sqlite3, Closer> db_;
  BusyWait busy_;
};

/// Runs statements in one BEGIN IMMEDIATE ... COMMIT; rolls back when any
/// fails, and then error says why (SQLite's message of the failure).
int ExecInTransaction(SqliteConnection& connection, std::string_view sql, std::string& error);
