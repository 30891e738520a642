/*
 * Opens SQLite files and sorts them by whether they are a store of the wanted kind. OpenAndCheck
 * opens the file and PrepareSchema compares its marks with the format, setting up an empty
 * database. The Check outcome steers OpenServiceStore: a foreign or corrupt file is moved aside
 * and the open is tried once more, while after other failures the file stays in place.
 */
#include "platform/services/service_store.h"

#include <system_error>

#include "engine/log/log.h"
#include "engine/store/broken_store_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int kBusyTimeoutMs = 5000;

enum class Check { Ours, NotOurs, Failed };

/// Makes an empty database a store; accepts a store of this version.
Check PrepareSchema(sqlite3* db, const ServiceStoreFormat& format, std::string& error) {
  int code = SQLITE_OK;
  // The three queries share code: after one fails the later ones return 0 without running, so the
  // zeros mean something only while code is SQLITE_OK.
  std::int64_t applicationId = QuerySingleInt(db, "PRAGMA application_id", code);
  std::int64_t version = QuerySingleInt(db, "PRAGMA user_version", code);
  std::int64_t tables = QuerySingleInt(db, "SELECT count(*) FROM sqlite_schema", code);
  if (code == SQLITE_OK) {
    if (applicationId == format.applicationId && version == format.schemaVersion)
      return Check::Ours;
    // Only a database with both marks 0 and no schema entries counts as empty. A store with the
    // right application id but version 1 where 2 is wanted is refused here too, not migrated.
    if (applicationId != 0 || version != 0 || tables != 0) {
      error = format.notThisStore;
      return Check::NotOurs;
    }
    // Tables and marks commit together, so an interrupted setup can't leave tables without marks,
    // which the next open would refuse.
    const std::string sql = std::string("BEGIN IMMEDIATE;") + format.schema +
                            "PRAGMA application_id = " + std::to_string(format.applicationId) +
                            "; PRAGMA user_version = " + std::to_string(format.schemaVersion) +
                            "; COMMIT;";
    code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) return Check::Ours;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  error = sqlite3_errmsg(db);
  // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT, 517, becomes 5, SQLITE_BUSY, and so
  // gives Failed.
  int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Check::NotOurs : Check::Failed;
}

SqliteConnection OpenAndCheck(const fs::path& path, const ServiceStoreFormat& format,
                              std::string& error, Check& check) {
  SqliteConnection db = OpenSqliteFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
  if (!db) {
    check = Check::Failed;
    return nullptr;
  }
  sqlite3_exec(db.get(), format.pragmas, nullptr, nullptr, nullptr);
  check = PrepareSchema(db.get(), format, error);
  // Returning null closes this connection before OpenServiceStore moves the file.
  if (check != Check::Ours) return nullptr;
  return db;
}

}  // namespace

SqliteConnection OpenSqliteFile(const fs::path& path, int flags, std::string& error) {
  sqlite3* raw = nullptr;
  int code = sqlite3_open_v2(path.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  // Owned before the check, since SQLite can hand back a handle even when opening fails.
  SqliteConnection db(raw);
  if (code != SQLITE_OK) {
    error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(code);
    return nullptr;
  }
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  return db;
}

SqliteConnection OpenServiceStore(const fs::path& path, const ServiceStoreFormat& format,
                                  std::string& error) {
  std::error_code ignored;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ignored);
  Check check;
  if (SqliteConnection db = OpenAndCheck(path, format, error, check)) return db;
  if (check != Check::NotOurs) return nullptr;
  MoveAsideResult moved = MoveBrokenStoreAside(path);
  if (!moved.moved) {
    error += "; could not move it aside: " + moved.error;
    return nullptr;
  }
  Debug::LogWarning(std::string(format.source) + ": " + path.string() + " was " + error +
                    "; moved to " + moved.movedTo.string() + ", starting a fresh store");
  return OpenAndCheck(path, format, error, check);
}

std::int64_t QuerySingleInt(sqlite3* db, const char* sql, int& code) {
  if (code != SQLITE_OK) return 0;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK || statement == nullptr) {
    code = sqlite3_errcode(db);
    // The statement is null after a failed prepare, and finalizing null does nothing.
    sqlite3_finalize(statement);
    return 0;
  }
  int step = sqlite3_step(statement);
  std::int64_t value = step == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
  sqlite3_finalize(statement);
  code = step == SQLITE_ROW || step == SQLITE_DONE ? SQLITE_OK : step;
  return value;
}
