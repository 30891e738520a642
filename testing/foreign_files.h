#pragma once
// Files that are not a given kind of store, for the tests that check a store
// moves such a file aside with every byte it had.

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "testing/temp_dir.h"

struct ForeignFile {
  std::string name;
  std::function<void(const std::filesystem::path&)> make;
};

inline std::string SeededBytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xff);
  return bytes;
}

/// A database built with sql in rollback mode, so that the file alone holds it.
inline void MakeSqliteFile(const std::filesystem::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

/// Garbage, text, another program's databases (one in WAL mode) and a
/// key-value store, none of which is an analytics or attribution store.
inline std::vector<ForeignFile> ForeignFiles() {
  return {
      {"random bytes", [](const auto& p) { WriteBytes(p, SeededBytes(8192, 3)); }},
      {"a text file", [](const auto& p) { WriteBytes(p, "time,name\n1,Try\n"); }},
      {"another program's database",
       [](const auto& p) { MakeSqliteFile(p, "CREATE TABLE scores(name, points);"); }},
      {"an empty database of another program",
       [](const auto& p) {
         MakeSqliteFile(p, "PRAGMA application_id = 77; PRAGMA user_version = 1;");
       }},
      {"a key-value store",
       [](const auto& p) {
         MakeSqliteFile(p,
                        "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT "
                        "ROWID; PRAGMA application_id = 1179011143; PRAGMA user_version = 1;");
       }},
  };
}
