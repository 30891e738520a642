#include "engine/store/sqlite_transaction.h"

namespace {

/// Runs a statement that yields no rows: SQLITE_OK or SQLite's failure.
int Run(SqliteStatement& statement) {
  if (!statement.Ok()) return SQLITE_MISUSE;
  StatementReset reset(statement);
  statement.Step();
  return statement.Done() ? SQLITE_OK : statement.Result();
}

}  // namespace

SqliteTransaction::SqliteTransaction(sqlite3* db)
    : begin_(db, "BEGIN IMMEDIATE"),
      commit_(db, "COMMIT"),
      rollback_(db, "ROLLBACK"),
      savepoint_(db, "SAVEPOINT nested_write"),
      release_(db, "RELEASE nested_write"),
      rollbackTo_(db, "ROLLBACK TO nested_write"),
      db_(db) {}

int SqliteTransaction::Begin() {
  nested_ = db_ != nullptr && sqlite3_get_autocommit(db_) == 0;
  return Run(nested_ ? savepoint_ : begin_);
}

int SqliteTransaction::Commit() {
  return Run(nested_ ? release_ : commit_);
}

void SqliteTransaction::Rollback() {
  // SQLite may have rolled the whole transaction back itself (a full disk).
  if (db_ == nullptr || sqlite3_get_autocommit(db_) != 0) return;
  if (!nested_) {
    Run(rollback_);
    return;
  }
  Run(rollbackTo_);
  Run(release_);
}
