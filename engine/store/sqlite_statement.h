#pragma once
// A prepared SQLite statement owned by the store. Values are always bound as
// parameters, never spliced into SQL text. Not thread-safe: the owner
// serialises its use.

#include <sqlite3.h>

#include <cstdint>
#include <string_view>

/// Owns one prepared statement; finalised on destruction.
class SqliteStatement {
 public:
  SqliteStatement() = default;
  /// Prepares sql on db; Ok() is false (and Result() holds the code) when that fails.
  SqliteStatement(sqlite3* db, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&& other) noexcept;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  bool Ok() const { return statement_ != nullptr; }
  /// SQLite result code of the last prepare or step.
  int Result() const { return result_; }

  /// Binds parameter index (1-based). The text must outlive the next Reset().
  void BindText(int index, std::string_view text);
  void BindInt(int index, std::int64_t value);
  void BindReal(int index, double value);

  /// Runs one step; true while a row is available (SQLITE_ROW).
  bool Step();
  /// True when the last step finished the statement (SQLITE_DONE).
  bool Done() const { return result_ == SQLITE_DONE; }

  int ColumnType(int column) const;
  std::int64_t ColumnInt(int column) const;
  double ColumnReal(int column) const;
  std::string_view ColumnText(int column) const;

  /// Resets the statement and clears its bindings, ready for the next use.
  void Reset();

 private:
  sqlite3_stmt* statement_ = nullptr;
  int result_ = SQLITE_OK;
};

/// Resets a statement when the scope ends, so bound texts never dangle.
class StatementReset {
 public:
  explicit StatementReset(SqliteStatement& statement) : statement_(statement) {}
  ~StatementReset() { statement_.Reset(); }
  StatementReset(const StatementReset&) = delete;
  StatementReset& operator=(const StatementReset&) = delete;

 private:
  SqliteStatement& statement_;
};
