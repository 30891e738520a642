/*
 * Carries one sqlite3_stmt from prepare through bind, step and column reads to finalise, with
 * Reset between runs. Preparing and stepping leave SQLite's code in result_, which callers read to
 * tell a finished statement from a failed one. After a failed prepare or a move the pointer is
 * null, which Reset and the destructor accept.
 */
#include "engine/store/sqlite_statement.h"

#include <utility>

SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) {
  result_ = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()),
                               SQLITE_PREPARE_PERSISTENT, &statement_, nullptr);
  if (result_ != SQLITE_OK) {
    sqlite3_finalize(statement_);
    statement_ = nullptr;
  }
}

SqliteStatement::~SqliteStatement() {
  sqlite3_finalize(statement_);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)), result_(other.result_) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
  if (this != &other) {
    // The statement held so far is released first, or it would leak; the self-check keeps a
    // self-move from finalising the one being kept.
    sqlite3_finalize(statement_);
    statement_ = std::exchange(other.statement_, nullptr);
    result_ = other.result_;
  }
  return *this;
}

void SqliteStatement::BindText(int index, std::string_view text) {
  // SQLITE_STATIC: the caller keeps the text alive until Reset().
  sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

void SqliteStatement::BindInt(int index, std::int64_t value) {
  sqlite3_bind_int64(statement_, index, value);
}

void SqliteStatement::BindReal(int index, double value) {
  sqlite3_bind_double(statement_, index, value);
}

bool SqliteStatement::Step() {
  result_ = sqlite3_step(statement_);
  return result_ == SQLITE_ROW;
}

int SqliteStatement::ColumnType(int column) const {
  return sqlite3_column_type(statement_, column);
}

std::int64_t SqliteStatement::ColumnInt(int column) const {
  return sqlite3_column_int64(statement_, column);
}

double SqliteStatement::ColumnReal(int column) const {
  return sqlite3_column_double(statement_, column);
}

std::string_view SqliteStatement::ColumnText(int column) const {
  // Text is fetched before its size because the fetch may convert the value and change its byte
  // count. The view lasts until the next step, reset or finalise.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  if (text == nullptr) return {};
  return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))};
}

void SqliteStatement::Reset() {
  if (statement_ == nullptr) return;
  sqlite3_reset(statement_);
  // sqlite3_reset keeps bindings, so without this the statement would still point at the caller's
  // text.
  sqlite3_clear_bindings(statement_);
}
