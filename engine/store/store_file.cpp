#include "engine/store/store_file.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>
#include <tuple>
#include <vector>

#include "engine/log/log.h"
#include "engine/store/broken_store_file.h"
#include "engine/store/sqlite_statement.h"

namespace fs = std::filesystem;

namespace {

enum class Check { Ready, NotAStore, Failed };

struct Checked {
  Check check = Check::Failed;
  std::string reason;
  int code = SQLITE_OK;  // SQLite's result when it failed
};

bool IsNotAStoreCode(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

Checked Failure(int code, const std::string& what, const std::string& message) {
  return {IsNotAStoreCode(code) ? Check::NotAStore : Check::Failed, what + ": " + message, code};
}

Checked Failure(const SqliteConnection& db, int code, const std::string& what) {
  return Failure(code, what, db ? db.ErrorMessage() : std::string(sqlite3_errstr(code)));
}

using SchemaRow = std::tuple<std::string, std::string, std::string, std::string>;

int ReadSchema(const SqliteConnection& db, std::vector<SchemaRow>& rows) {
  SqliteStatement statement(db.Get(), "SELECT type, name, tbl_name, sql FROM sqlite_schema");
  if (!statement.Ok()) return statement.Result();
  while (statement.Step()) {
    rows.emplace_back(statement.ColumnText(0), statement.ColumnText(1), statement.ColumnText(2),
                      statement.ColumnText(3));
  }
  std::sort(rows.begin(), rows.end());
  return statement.Done() ? SQLITE_OK : statement.Result();
}

/// The schema an empty database gets from format, as SQLite records it.
std::vector<SchemaRow> ExpectedSchema(const StoreFormat& format) {
  std::string error;
  int code = SQLITE_OK;
  SqliteConnection memory = SqliteConnection::Open(":memory:", SQLITE_OPEN_READWRITE, error, code);
  std::vector<SchemaRow> rows;
  if (memory && memory.Exec(format.schema) == SQLITE_OK) ReadSchema(memory, rows);
  return rows;
}

/// The rows SQLite records for schema when it is made only of statements
/// "CREATE TABLE <name>(...)" written as SQLite writes them back: one row per
/// table, its statement as it stands. A file with exactly these rows was made
/// from exactly these statements. Empty when a statement has another form;
/// whatever SQLite adds of its own (the index of a UNIQUE column) is not
/// here, and such a schema is only known from a database that has it.
std::vector<SchemaRow> PlainSchemaRows(std::string_view schema) {
  constexpr std::string_view kCreate = "CREATE TABLE ";
  std::vector<SchemaRow> rows;
  while (!schema.empty()) {
    const std::size_t end = std::min(schema.find(';'), schema.size());
    std::string_view statement = schema.substr(0, end);
    schema.remove_prefix(std::min(end + 1, schema.size()));
    while (!statement.empty() && std::isspace(static_cast<unsigned char>(statement.front())))
      statement.remove_prefix(1);
    while (!statement.empty() && std::isspace(static_cast<unsigned char>(statement.back())))
      statement.remove_suffix(1);
    if (statement.empty()) continue;
    if (!statement.starts_with(kCreate)) return {};
    const std::string_view rest = statement.substr(kCreate.size());
    const std::size_t open =
        rest.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
    if (open == 0 || open == std::string_view::npos || rest[open] != '(') return {};
    const std::string name(rest.substr(0, open));
    rows.emplace_back("table", name, name, std::string(statement));
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

/// Creates the tables and marks the file as a store in one transaction, so a
/// kill part-way leaves an empty database, not half a store.
int CreateSchema(SqliteConnection& db, const StoreFormat& format, std::string& error) {
  const std::string sql = std::string(format.schema) +
                          ";PRAGMA application_id = " + std::to_string(format.applicationId) +
                          ";PRAGMA user_version = " + std::to_string(format.schemaVersion);
  return ExecInTransaction(db, sql, error);
}

/// Accepts an empty database (and makes it a store, unless readOnly) or a
/// sound store of this kind and version with nothing else in it. Changes
/// nothing otherwise.
Checked CheckFile(SqliteConnection& db, const StoreFormat& format, bool readOnly) {
  std::vector<SchemaRow> rows;
  if (int code = ReadSchema(db, rows); code != SQLITE_OK) {
    return Failure(db, code, "reading its schema");
  }
  int code = SQLITE_OK;
  const std::int64_t applicationId = db.QueryInt("PRAGMA application_id", code);
  const std::int64_t version = code == SQLITE_OK ? db.QueryInt("PRAGMA user_version", code) : 0;
  if (code != SQLITE_OK) return Failure(db, code, "reading its header");
  if (rows.empty() && applicationId == 0 && version == 0) {
    if (readOnly) return {Check::Failed, "it is empty and cannot be written", SQLITE_READONLY};
    std::string error;
    if (int created = CreateSchema(db, format, error); created != SQLITE_OK) {
      return Failure(created, "creating the store", error);
    }
    return {Check::Ready, {}};
  }
  if (applicationId != format.applicationId) return {Check::NotAStore, format.notThisStore};
  if (version != format.schemaVersion) {
    return {Check::NotAStore, "unknown store version " + std::to_string(version)};
  }
  // The plain reading of the schema spares a memory database for it at
  // every start; anything else is compared with what SQLite makes of it.
  if (rows != PlainSchemaRows(format.schema) && rows != ExpectedSchema(format)) {
    return {Check::NotAStore, "unexpected schema"};
  }
  const std::string quick = db.QueryText("PRAGMA quick_check", code);
  if (code != SQLITE_OK) return Failure(db, code, "checking it");
  if (quick != "ok") return {Check::NotAStore, "damaged: " + quick};
  return {Check::Ready, {}};
}

Checked SetUpWal(SqliteConnection& db) {
  int code = SQLITE_OK;
  const std::string mode = db.QueryText("PRAGMA journal_mode = WAL", code);
  if (code != SQLITE_OK) return Failure(db, code, "setting it up");
  if (mode != "wal") {
    const bool readOnly = sqlite3_db_readonly(db.Get(), "main") == 1;
    return {Check::Failed, "it cannot use WAL (journal mode " + mode + ")",
            readOnly ? SQLITE_READONLY : SQLITE_ERROR};
  }
  if (int sync = db.Exec("PRAGMA synchronous = NORMAL"); sync != SQLITE_OK) {
    return Failure(db, sync, "setting it up");
  }
  // Now known to be a store: closing the last connection may fold the log in.
  sqlite3_db_config(db.Get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return {Check::Ready, {}};
}

bool IsReadOnlyCode(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

/// path as a "file:" URI that marks the file immutable.
std::string ImmutableUri(const fs::path& path) {
  std::string uri = "file:";
  for (unsigned char c : fs::absolute(path).string()) {
    if (c == '%' || c == '?' || c == '#' || c < 0x21 || c > 0x7e) {
      static const char* digits = "0123456789ABCDEF";
      uri += '%';
      uri += digits[c >> 4];
      uri += digits[c & 0xf];
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri + "?immutable=1";
}

/// A store file that cannot be written (a read-only folder or file) is still
/// read, so that progress kept in it is not lost to a fresh memory store.
/// Without its "-shm" file and no way to make one, SQLite reads a WAL file
/// only as immutable: safe while nothing can write the folder, and only when
/// no "-wal" file holds commits that the file alone lacks.
Checked OpenToReadOnly(const fs::path& path, const StoreFormat& format, SqliteConnection& db,
                       bool& readOnly) {
  std::string error;
  int code = SQLITE_OK;
  db = SqliteConnection::Open(path, SQLITE_OPEN_READONLY, error, code);
  if (!db) return {Check::Failed, "opening it: " + error, code};
  int probe = SQLITE_OK;
  db.QueryInt("PRAGMA user_version", probe);
  fs::path wal = path;
  wal += "-wal";
  std::error_code ignored;
  if (IsReadOnlyCode(probe) && !fs::exists(wal, ignored)) {
    db = SqliteConnection::Open(ImmutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, error,
                                code);
    if (!db) return {Check::Failed, "opening it: " + error, code};
  }
  sqlite3_db_config(db.Get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  Checked checked = CheckFile(db, format, true);
  if (checked.check == Check::Ready) {
    readOnly = true;
  } else {
    db.Close();
  }
  return checked;
}

Checked Open(const fs::path& path, const StoreFormat& format, SqliteConnection& db,
             bool& readOnly) {
  std::string error;
  int code = SQLITE_OK;
  std::error_code ignored;
  const bool exists = fs::exists(path, ignored);
  db = SqliteConnection::Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error, code);
  if (!db) {
    // Something that is not a file (a folder, say) sits where the store belongs.
    bool occupied = exists && !fs::is_regular_file(path, ignored);
    if (exists && !occupied && IsReadOnlyCode(code)) {
      return OpenToReadOnly(path, format, db, readOnly);
    }
    return {occupied || IsNotAStoreCode(code) ? Check::NotAStore : Check::Failed,
            "opening it: " + error, code};
  }
  // Closing would otherwise checkpoint and delete a "-wal" file, which belongs
  // to the file until it is known to be a store.
  sqlite3_db_config(db.Get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  Checked checked = CheckFile(db, format, false);
  if (checked.check == Check::Ready) checked = SetUpWal(db);
  if (checked.check == Check::Failed && exists && IsReadOnlyCode(checked.code)) {
    db.Close();
    return OpenToReadOnly(path, format, db, readOnly);
  }
  if (checked.check != Check::Ready) db.Close();  // closed before the file may move
  return checked;
}

}  // namespace

StoreFile OpenStoreFile(const fs::path& path, const StoreFormat& format) {
  StoreFile result;
  std::error_code error;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), error);
  if (error) {
    result.error = "cannot create its folder: " + error.message();
    return result;
  }
  Checked first = Open(path, format, result.connection, result.readOnly);
  if (first.check == Check::Ready) return result;
  if (first.check == Check::Failed) {
    result.error = first.reason;
    return result;
  }
  const std::string notUsable = "is not a usable store (" + first.reason + ")";
  MoveAsideResult moved = MoveBrokenStoreAside(path);
  if (!moved.moved) {
    result.error = notUsable + " and cannot be moved aside (" + moved.error + ")";
    return result;
  }
  const std::string movedNote = notUsable + "; moved it to " + moved.movedTo.string();
  Checked fresh = Open(path, format, result.connection, result.readOnly);
  if (fresh.check != Check::Ready) {
    result.error = movedNote + " but cannot start a fresh store (" + fresh.reason + ")";
    return result;
  }
  Debug::LogWarning(std::string(format.source) + ": " + path.string() + " " + movedNote +
                    " and started a fresh store");
  return result;
}

StoreFile OpenStoreFileToRead(const fs::path& path, const StoreFormat& format) {
  StoreFile result;
  std::error_code missing;
  if (!fs::exists(path, missing)) {
    result.error = "no such file";
    return result;
  }
  int code = SQLITE_OK;
  result.connection = SqliteConnection::Open(path, SQLITE_OPEN_READONLY, result.error, code);
  if (!result.connection) return result;
  const std::int64_t applicationId = result.connection.QueryInt("PRAGMA application_id", code);
  if (code != SQLITE_OK || applicationId != format.applicationId) {
    result.error = code != SQLITE_OK ? result.connection.ErrorMessage() : format.notThisStore;
    result.connection.Close();
  }
  return result;
}
