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
    : begin_(db, "BEGIN IMMEDIATE"), commit_(db, "COMMIT"), rollback_(db, "ROLLBACK"), db_(db) {}

int SqliteTransaction::Begin() {
  return Run(begin_);
}

int SqliteTransaction::Commit() {
  return Run(commit_);
}

void SqliteTransaction::Rollback() {
  if (db_ != nullptr && sqlite3_get_autocommit(db_) == 0) Run(rollback_);
}
