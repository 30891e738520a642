#pragma once
// BEGIN IMMEDIATE, COMMIT and ROLLBACK prepared once for a connection, for a
// store that commits a write of several statements many times: running them
// as prepared statements spares SQLite parsing the text on every write.
// Begun inside a transaction that is already open (a batch of writes), it is
// a savepoint of that transaction instead: its Commit keeps its changes for
// the outer commit and its Rollback undoes its own changes only.
//
// Threads: as the connection (its owner serialises the use).

#include <sqlite3.h>

#include "engine/store/sqlite_statement.h"

class SqliteTransaction {
 public:
  SqliteTransaction() = default;
  /// Prepares the statements on db; Ok() is false when that fails.
  explicit SqliteTransaction(sqlite3* db);

  bool Ok() const {
    return begin_.Ok() && commit_.Ok() && rollback_.Ok() && savepoint_.Ok() && release_.Ok() &&
           rollbackTo_.Ok();
  }
  /// SQLITE_OK, or SQLite's failure (SQLITE_BUSY while another writer holds the file).
  int Begin();
  /// SQLITE_OK, or SQLite's failure; the transaction is still open after a failure.
  int Commit();
  /// Ends an open transaction without its changes; nothing when none is open.
  void Rollback();

 private:
  SqliteStatement begin_, commit_, rollback_;
  SqliteStatement savepoint_, release_, rollbackTo_;  // inside an open transaction
  sqlite3* db_ = nullptr;
  bool nested_ = false;  // the last Begin found a transaction open
};
