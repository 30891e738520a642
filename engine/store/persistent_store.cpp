#include "engine/store/persistent_store.h"

#include <sqlite3.h>

#include <cstdint>
#include <limits>
#include <system_error>
#include <vector>

#include "engine/log/log.h"
#include "engine/store/broken_store_file.h"
#include "engine/store/sqlite_statement.h"

namespace fs = std::filesystem;

namespace {

// Marks a database as ours in its header, so that another program's database
// is never taken for a store.
constexpr int kApplicationId = 0x46464C47;  // "FFLG"
constexpr int kSchemaVersion = 1;
constexpr std::string_view kCreateTable =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";
constexpr int kBusyTimeoutMs = 5000;

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

enum class OpenOutcome { Ready, NotAStore, Failed };

struct OpenResult {
  DbHandle db;
  OpenOutcome outcome = OpenOutcome::Failed;
  std::string reason;
};

bool IsNotAStoreCode(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

OpenResult Failure(DbHandle db, int code, std::string what) {
  OpenResult result;
  result.outcome = IsNotAStoreCode(code) ? OpenOutcome::NotAStore : OpenOutcome::Failed;
  result.reason = std::move(what) + ": " + (db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(code));
  result.db = std::move(db);
  return result;
}

OpenResult NotAStore(DbHandle db, std::string reason) {
  OpenResult result;
  result.db = std::move(db);
  result.outcome = OpenOutcome::NotAStore;
  result.reason = std::move(reason);
  return result;
}

/// Runs a statement that yields at most one value; the text of its first column.
int QueryText(sqlite3* db, std::string_view sql, std::string& out) {
  SqliteStatement statement(db, sql);
  if (!statement.Ok()) return statement.Result();
  if (statement.Step()) out = std::string(statement.ColumnText(0));
  return statement.Result() == SQLITE_ROW || statement.Done() ? SQLITE_OK : statement.Result();
}

int QueryInt(sqlite3* db, std::string_view sql, std::int64_t& out) {
  SqliteStatement statement(db, sql);
  if (!statement.Ok()) return statement.Result();
  if (statement.Step()) out = statement.ColumnInt(0);
  return statement.Result() == SQLITE_ROW || statement.Done() ? SQLITE_OK : statement.Result();
}

struct SchemaRow {
  std::string type, name, sql;
};

int ReadSchema(sqlite3* db, std::vector<SchemaRow>& rows) {
  SqliteStatement statement(db, "SELECT type, name, sql FROM sqlite_schema");
  if (!statement.Ok()) return statement.Result();
  while (statement.Step()) {
    rows.push_back({std::string(statement.ColumnText(0)), std::string(statement.ColumnText(1)),
                    std::string(statement.ColumnText(2))});
  }
  return statement.Done() ? SQLITE_OK : statement.Result();
}

/// Creates the table and marks the file as a store, all in one transaction so
/// that a kill part-way leaves an empty database, not half a store.
int CreateSchema(sqlite3* db) {
  const std::string sql = "BEGIN IMMEDIATE; " + std::string(kCreateTable) +
                          "; PRAGMA application_id = " + std::to_string(kApplicationId) +
                          "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT;";
  int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return code;
}

/// Checks that db is an empty database (then makes it a store) or a store of
/// this version with nothing else in it.
OpenResult CheckSchema(DbHandle db) {
  sqlite3* raw = db.get();
  std::vector<SchemaRow> rows;
  std::int64_t applicationId = 0, version = 0;
  if (int code = ReadSchema(raw, rows); code != SQLITE_OK) {
    return Failure(std::move(db), code, "reading its schema");
  }
  if (int code = QueryInt(raw, "PRAGMA application_id", applicationId); code != SQLITE_OK) {
    return Failure(std::move(db), code, "reading its header");
  }
  if (int code = QueryInt(raw, "PRAGMA user_version", version); code != SQLITE_OK) {
    return Failure(std::move(db), code, "reading its header");
  }
  if (rows.empty() && applicationId == 0 && version == 0) {
    if (int code = CreateSchema(raw); code != SQLITE_OK) {
      return Failure(std::move(db), code, "creating the store");
    }
    return {std::move(db), OpenOutcome::Ready, {}};
  }
  if (applicationId != kApplicationId) return NotAStore(std::move(db), "not a store database");
  if (version != kSchemaVersion) {
    return NotAStore(std::move(db), "unknown store version " + std::to_string(version));
  }
  if (rows.size() != 1 || rows[0].type != "table" || rows[0].name != "kv" ||
      rows[0].sql != kCreateTable) {
    return NotAStore(std::move(db), "unexpected schema");
  }
  std::string check;
  if (int code = QueryText(raw, "PRAGMA quick_check", check); code != SQLITE_OK) {
    return Failure(std::move(db), code, "checking it");
  }
  if (check != "ok") return NotAStore(std::move(db), "damaged: " + check);
  return {std::move(db), OpenOutcome::Ready, {}};
}

/// Switches an opened store to WAL, creating its table when it is new.
OpenResult UseWal(DbHandle db, const std::string& name, bool inMemory) {
  sqlite3* raw = db.get();
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  std::string journalMode;
  if (int code = QueryText(raw, "PRAGMA journal_mode = WAL", journalMode); code != SQLITE_OK) {
    return Failure(std::move(db), code, "setting it up");
  }
  if (!inMemory && journalMode != "wal") {
    Debug::LogWarning("store: " + name + " runs without WAL (journal mode " + journalMode + ")");
  }
  // NORMAL keeps WAL commits atomic and durable against a crash or kill of the
  // process (the log is written before a commit returns); only a power loss
  // may drop the last commits, never tear one.
  if (int code = sqlite3_exec(raw, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
      code != SQLITE_OK) {
    return Failure(std::move(db), code, "setting it up");
  }
  return {std::move(db), OpenOutcome::Ready, {}};
}

OpenResult OpenDatabase(const std::string& name, bool inMemory) {
  sqlite3* raw = nullptr;
  int code =
      sqlite3_open_v2(name.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  DbHandle db(raw);
  if (code != SQLITE_OK) {
    std::error_code error;
    bool occupied = !inMemory && fs::exists(name, error) && !fs::is_regular_file(name, error);
    OpenResult result = Failure(std::move(db), code, "opening it");
    // Something that is not a file (a folder, say) sits where the store belongs.
    if (occupied) result.outcome = OpenOutcome::NotAStore;
    return result;
  }
  sqlite3_extended_result_codes(raw, 1);
  // Closing the last connection would otherwise checkpoint and delete a
  // "-wal" file, which belongs to the file until it is known to be a store.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  // Only reads until the file is known to be a store: a file moved aside
  // keeps its bytes exactly.
  OpenResult result = CheckSchema(std::move(db));
  if (result.outcome != OpenOutcome::Ready) return result;
  return UseWal(std::move(result.db), name, inMemory);
}

std::string Quoted(std::string_view key) {
  std::string quoted(1, '"');
  return quoted.append(key).append(1, '"');
}

}  // namespace

struct PersistentStore::Impl {
  DbHandle db;  // declared first: the statements are finalised before it closes
  mutable SqliteStatement get, has;
  SqliteStatement set, erase, eraseAll;
  fs::path path;
  bool persistent = false;

  bool Prepare(DbHandle opened) {
    sqlite3* raw = opened.get();
    get = SqliteStatement(raw, "SELECT value FROM kv WHERE key = ?1");
    has = SqliteStatement(raw, "SELECT 1 FROM kv WHERE key = ?1");
    set = SqliteStatement(raw, "INSERT OR REPLACE INTO kv(key, value) VALUES (?1, ?2)");
    erase = SqliteStatement(raw, "DELETE FROM kv WHERE key = ?1");
    eraseAll = SqliteStatement(raw, "DELETE FROM kv");
    db = std::move(opened);
    return get.Ok() && has.Ok() && set.Ok() && erase.Ok() && eraseAll.Ok();
  }

  void OpenMemory() {
    for (SqliteStatement* statement : {&get, &has, &set, &erase, &eraseAll}) {
      *statement = SqliteStatement();
    }
    db.reset();
    persistent = false;
    OpenResult result = OpenDatabase(":memory:", true);
    if (result.outcome != OpenOutcome::Ready || !Prepare(std::move(result.db))) {
      Debug::LogError("store: cannot start a memory store: " + result.reason);
    }
  }

  void OpenFile(const fs::path& file);
  bool Run(SqliteStatement& statement, const std::string& what);
};

void PersistentStore::Impl::OpenFile(const fs::path& file) {
  const std::string name = file.string();
  const std::string memoryNote = "; keeping values in memory only";
  std::error_code error;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), error);
  if (error) {
    Debug::LogError("store: cannot create the folder of " + name + ": " + error.message() +
                    memoryNote);
    return OpenMemory();
  }
  OpenResult result = OpenDatabase(name, false);
  if (result.outcome == OpenOutcome::NotAStore) {
    result.db.reset();  // closed before the file is renamed
    MoveAsideResult moved = MoveBrokenStoreAside(file);
    if (!moved.moved) {
      Debug::LogError("store: " + name + " is not a usable store (" + result.reason +
                      ") and cannot be moved aside (" + moved.error + ")" + memoryNote);
      return OpenMemory();
    }
    OpenResult fresh = OpenDatabase(name, false);
    if (fresh.outcome != OpenOutcome::Ready) {
      Debug::LogError("store: " + name + " is not a usable store (" + result.reason +
                      "); moved it to " + moved.movedTo.string() +
                      " but cannot start a fresh store (" + fresh.reason + ")" + memoryNote);
      return OpenMemory();
    }
    Debug::LogWarning("store: " + name + " is not a usable store (" + result.reason +
                      "); moved it to " + moved.movedTo.string() + " and started a fresh store");
    result = std::move(fresh);
  }
  if (result.outcome != OpenOutcome::Ready) {
    Debug::LogError("store: cannot open " + name + " (" + result.reason + ")" + memoryNote);
    return OpenMemory();
  }
  if (!Prepare(std::move(result.db))) {
    Debug::LogError("store: cannot prepare the statements for " + name + memoryNote);
    return OpenMemory();
  }
  persistent = true;
}

/// Runs a bound write statement (one transaction of its own) and resets it.
bool PersistentStore::Impl::Run(SqliteStatement& statement, const std::string& what) {
  StatementReset reset(statement);
  statement.Step();
  if (statement.Done()) return true;
  Debug::LogError("store: cannot " + what + ": " + sqlite3_errmsg(db.get()));
  return false;
}

PersistentStore::PersistentStore() : impl_(std::make_unique<Impl>()) {
  impl_->OpenMemory();
}

PersistentStore::PersistentStore(const fs::path& path) : impl_(std::make_unique<Impl>()) {
  impl_->path = path;
  // An absolute path is never taken by SQLite for ":memory:" or a "file:" URI.
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  impl_->OpenFile(error ? path : absolute);
}

PersistentStore::~PersistentStore() = default;

int PersistentStore::GetInt(std::string_view key, int defaultValue) const {
  SqliteStatement& get = impl_->get;
  if (!get.Ok()) return defaultValue;
  StatementReset reset(get);
  get.BindText(1, key);
  if (get.Step()) {
    if (get.ColumnType(0) != SQLITE_INTEGER) return defaultValue;
    std::int64_t value = get.ColumnInt(0);
    bool fits =
        value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
    return fits ? static_cast<int>(value) : defaultValue;
  }
  if (!get.Done()) {
    Debug::LogError("store: cannot read " + Quoted(key) + ": " + sqlite3_errmsg(impl_->db.get()));
  }
  return defaultValue;
}

std::string PersistentStore::GetString(std::string_view key, std::string_view defaultValue) const {
  SqliteStatement& get = impl_->get;
  if (!get.Ok()) return std::string(defaultValue);
  StatementReset reset(get);
  get.BindText(1, key);
  if (get.Step()) {
    if (get.ColumnType(0) != SQLITE_TEXT) return std::string(defaultValue);
    return std::string(get.ColumnText(0));
  }
  if (!get.Done()) {
    Debug::LogError("store: cannot read " + Quoted(key) + ": " + sqlite3_errmsg(impl_->db.get()));
  }
  return std::string(defaultValue);
}

bool PersistentStore::HasKey(std::string_view key) const {
  SqliteStatement& has = impl_->has;
  if (!has.Ok()) return false;
  StatementReset reset(has);
  has.BindText(1, key);
  return has.Step();
}

bool PersistentStore::SetInt(std::string_view key, int value) {
  if (!impl_->set.Ok()) return false;
  impl_->set.BindText(1, key);
  impl_->set.BindInt(2, value);
  return impl_->Run(impl_->set, "write " + Quoted(key));
}

bool PersistentStore::SetString(std::string_view key, std::string_view value) {
  if (!impl_->set.Ok()) return false;
  impl_->set.BindText(1, key);
  impl_->set.BindText(2, value);
  return impl_->Run(impl_->set, "write " + Quoted(key));
}

bool PersistentStore::DeleteKey(std::string_view key) {
  if (!impl_->erase.Ok()) return false;
  impl_->erase.BindText(1, key);
  return impl_->Run(impl_->erase, "delete " + Quoted(key));
}

bool PersistentStore::DeleteAll() {
  if (!impl_->eraseAll.Ok()) return false;
  return impl_->Run(impl_->eraseAll, "delete all keys");
}

bool PersistentStore::IsPersistent() const {
  return impl_->persistent;
}

const fs::path& PersistentStore::Path() const {
  return impl_->path;
}
