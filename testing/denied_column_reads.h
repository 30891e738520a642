#pragma once
// Makes SQLite refuse, while it lives, every statement that reads a column of
// a given name, on every connection that opens in this process meanwhile (the
// stores' own ones included): their prepare fails with SQLITE_AUTH, as a read
// that cannot be made fails. Writes that read nothing still go through.

#include <sqlite3.h>

#include <atomic>
#include <cstring>

class DeniedColumnReads {
 public:
  explicit DeniedColumnReads(const char* column) {
    Denied().store(column);
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Install));
  }
  ~DeniedColumnReads() {
    // Connections opened meanwhile keep the authorizer, which lets all through now.
    Denied().store(nullptr);
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Install));
  }
  DeniedColumnReads(const DeniedColumnReads&) = delete;
  DeniedColumnReads& operator=(const DeniedColumnReads&) = delete;

 private:
  static std::atomic<const char*>& Denied() {
    static std::atomic<const char*> column{nullptr};
    return column;
  }
  static int Authorize(void*, int action, const char*, const char* column, const char*,
                       const char*) {
    const char* denied = Denied().load();
    const bool refused = action == SQLITE_READ && denied != nullptr && column != nullptr &&
                         std::strcmp(column, denied) == 0;
    return refused ? SQLITE_DENY : SQLITE_OK;
  }
  static int Install(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_set_authorizer(db, &Authorize, nullptr);
    return SQLITE_OK;
  }
};
