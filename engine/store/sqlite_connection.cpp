#include "engine/store/sqlite_connection.h"

#include "engine/store/sqlite_statement.h"
#include "engine/store/store_changes.h"

namespace {

// SQLite keeps allocation statistics under one process-wide lock taken at
// every allocation; nothing reads them, and stores opening on several threads
// at once would queue on that lock. Nor does a connection take its first
// twenty cache pages in one block, which it writes through at its first read
// (all of it fresh memory to fault in, for stores of a few pages): a page is
// taken when it is needed. Set before SQLite starts (a program that started
// SQLite itself keeps its own settings).
void SetUpSqliteOnce() {
  static const bool started = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    return sqlite3_initialize() == SQLITE_OK;
  }();
  (void)started;
}

}  // namespace

SqliteConnection SqliteConnection::Open(const std::filesystem::path& path, int flags,
                                        std::string& error, int& code) {
  SetUpSqliteOnce();
  sqlite3* raw = nullptr;
  code = sqlite3_open_v2(path.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  SqliteConnection connection;
  connection.db_.reset(raw);
  if (code != SQLITE_OK) {
    error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(code);
    connection.Close();
    return connection;
  }
  sqlite3_extended_result_codes(raw, 1);
  if (path != ":memory:") CountStoreChanges(raw);
  return connection;
}

int SqliteConnection::Exec(std::string_view sql) {
  const std::string text(sql);
  return sqlite3_exec(db_.get(), text.c_str(), nullptr, nullptr, nullptr);
}

std::string SqliteConnection::ErrorMessage() const {
  return db_ ? sqlite3_errmsg(db_.get()) : "no connection";
}

void SqliteConnection::SetBusyTimeout(std::chrono::milliseconds wait) {
  SetBusy({.timeout = wait});
}

void SqliteConnection::SetBusyHandler(int (*handler)(void*, int), void* argument) {
  SetBusy({.handler = handler, .argument = argument});
}

void SqliteConnection::SetBusy(const BusyWait& busy) {
  busy_ = busy;
  if (!db_) return;
  if (busy.handler) {
    sqlite3_busy_handler(db_.get(), busy.handler, busy.argument);
  } else {
    sqlite3_busy_timeout(db_.get(), static_cast<int>(busy.timeout.count()));
  }
}

std::int64_t SqliteConnection::LastInsertRowid() const {
  return sqlite3_last_insert_rowid(db_.get());
}

std::int64_t SqliteConnection::QueryInt(std::string_view sql, int& code) {
  SqliteStatement statement(db_.get(), sql);
  if (!statement.Ok()) {
    code = statement.Result();
    return 0;
  }
  std::int64_t value = statement.Step() ? statement.ColumnInt(0) : 0;
  code = statement.Result() == SQLITE_ROW || statement.Done() ? SQLITE_OK : statement.Result();
  return value;
}

std::string SqliteConnection::QueryText(std::string_view sql, int& code) {
  SqliteStatement statement(db_.get(), sql);
  if (!statement.Ok()) {
    code = statement.Result();
    return {};
  }
  std::string value = statement.Step() ? std::string(statement.ColumnText(0)) : std::string();
  code = statement.Result() == SQLITE_ROW || statement.Done() ? SQLITE_OK : statement.Result();
  return value;
}

int ExecInTransaction(SqliteConnection& connection, std::string_view sql, std::string& error) {
  int code = connection.Exec("BEGIN IMMEDIATE");
  if (code == SQLITE_OK) code = connection.Exec(sql);
  if (code == SQLITE_OK) code = connection.Exec("COMMIT");
  if (code == SQLITE_OK) return code;
  // Taken before the rollback, whose own message would replace it.
  error = connection.ErrorMessage();
  // SQLite may have rolled the transaction back itself (a full disk).
  if (sqlite3_get_autocommit(connection.Get()) == 0) connection.Exec("ROLLBACK");
  return code;
}
