#pragma once
// What a key-value store file holds on disk, read by a connection of its own,
// for tests that tell what is in the file from what a store's reads show.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>

/// The integer under key in the store file at path alone, or -1.
inline std::int64_t ValueInStoreFile(const std::filesystem::path& path, const char* key) {
  sqlite3* db = nullptr;
  std::int64_t value = -1;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, key, -1, SQLITE_STATIC);
    if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return value;
}
