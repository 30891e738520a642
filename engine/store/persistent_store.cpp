#include "engine/store/persistent_store.h"

#include <sqlite3.h>

#include <cstdint>
#include <limits>

#include "engine/log/log.h"
#include "engine/store/sqlite_connection.h"
#include "engine/store/sqlite_statement.h"
#include "engine/store/store_file.h"

namespace fs = std::filesystem;

namespace {

// Marks a database as ours in its header ("FFLG"), so that another program's
// database is never taken for a store.
constexpr StoreFormat kFormat{
    .source = "store",
    .notThisStore = "not a store database",
    .applicationId = 0x46464C47,
    .schemaVersion = 1,
    .schema = "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID",
};
constexpr int kBusyTimeoutMs = 5000;

std::string Quoted(std::string_view key) {
  std::string quoted(1, '"');
  return quoted.append(key).append(1, '"');
}

}  // namespace

struct PersistentStore::Impl {
  SqliteConnection db;  // declared first: the statements are finalised before it closes
  mutable SqliteStatement get, has;
  SqliteStatement set, erase, eraseAll;
  fs::path path;
  bool persistent = false;

  bool Prepare(SqliteConnection opened) {
    sqlite3* raw = opened.Get();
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
    db.Close();
    persistent = false;
    std::string error;
    int code = SQLITE_OK;
    SqliteConnection memory =
        SqliteConnection::Open(":memory:", SQLITE_OPEN_READWRITE, error, code);
    if (memory && (code = memory.Exec(kFormat.schema)) != SQLITE_OK) error = memory.ErrorMessage();
    if (code != SQLITE_OK || !Prepare(std::move(memory))) {
      Debug::LogError("store: cannot start a memory store: " + error);
    }
  }

  void OpenFile(const fs::path& file);
  bool Run(SqliteStatement& statement, const std::string& what);
};

void PersistentStore::Impl::OpenFile(const fs::path& file) {
  const std::string name = file.string();
  const std::string memoryNote = "; keeping values in memory only";
  StoreFile opened = OpenStoreFile(file, kFormat);
  if (!opened.connection) {
    Debug::LogError("store: cannot use " + name + ": " + opened.error + memoryNote);
    return OpenMemory();
  }
  sqlite3_busy_timeout(opened.connection.Get(), kBusyTimeoutMs);
  if (!Prepare(std::move(opened.connection))) {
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
  Debug::LogError("store: cannot " + what + ": " + db.ErrorMessage());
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
    Debug::LogError("store: cannot read " + Quoted(key) + ": " + impl_->db.ErrorMessage());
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
    Debug::LogError("store: cannot read " + Quoted(key) + ": " + impl_->db.ErrorMessage());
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
