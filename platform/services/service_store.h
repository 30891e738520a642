#pragma once
// The SQLite files in which the service stand-ins keep what the app sent them
// (analytics events, attribution records). Each kind of store marks its files
// with an application id and a schema version of its own. Opening a store for
// writing creates it (and its folders) when missing; a file that is not such a
// store is moved aside with a log line, and a fresh store starts at its path,
// so that nothing is overwritten.
//
// Threads: a connection is used by one thread at a time (SQLITE_OPEN_NOMUTEX).

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

/// What marks a file as one kind of store, and how it is made.
struct ServiceStoreFormat {
  /// Starts the store's log lines ("analytics").
  const char* source;
  /// Why a file of another kind is refused ("not an analytics store").
  const char* notThisStore;
  /// PRAGMA application_id of the store's files.
  int applicationId;
  /// PRAGMA user_version of the current schema.
  int schemaVersion;
  /// Creates the tables in an empty file.
  const char* schema;
  /// Run after every read-write open (journal mode, syncing).
  const char* pragmas;
};

struct SqliteCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
/// An open SQLite connection, closed on destruction.
using SqliteConnection = std::unique_ptr<sqlite3, SqliteCloser>;

/// Opens path with flags (SQLITE_OPEN_*), waiting up to 5 s for a busy file.
/// Null, with error, when it cannot be opened.
SqliteConnection OpenSqliteFile(const std::filesystem::path& path, int flags, std::string& error);

/// Opens the store at path for writing, as the overview says. Null, with
/// error, when it cannot be used; the caller logs that.
SqliteConnection OpenServiceStore(const std::filesystem::path& path,
                                  const ServiceStoreFormat& format, std::string& error);

/// The first column of a one-value query (0 when it gives no row). code is
/// set to SQLITE_OK or the failure; nothing runs when it already holds one.
std::int64_t QuerySingleInt(sqlite3* db, const char* sql, int& code);
