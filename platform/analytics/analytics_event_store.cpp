#include "platform/analytics/analytics_event_store.h"

#include <sqlite3.h>

#include <system_error>

#include "engine/log/log.h"
#include "platform/services/service_store.h"

namespace fs = std::filesystem;

namespace {

// Marks the file as an analytics store in its header ("FFLA").
constexpr int kApplicationId = 0x46464C41;
constexpr int kSchemaVersion = 1;
constexpr const char* kSchema =
    "CREATE TABLE events(id INTEGER PRIMARY KEY, time REAL NOT NULL, thread TEXT NOT NULL,"
    " name TEXT NOT NULL, has_parameters INTEGER NOT NULL);"
    "CREATE TABLE parameters(event_id INTEGER NOT NULL REFERENCES events(id),"
    " position INTEGER NOT NULL, name TEXT NOT NULL, text_value TEXT, number_value REAL,"
    " PRIMARY KEY(event_id, position)) WITHOUT ROWID;";
// WAL with NORMAL syncing: a crash never corrupts the store, and a commit
// does not wait for the disk (a power cut may lose the last few events).
constexpr ServiceStoreFormat kFormat{
    .source = "analytics",
    .notThisStore = "not an analytics store",
    .applicationId = kApplicationId,
    .schemaVersion = kSchemaVersion,
    .schema = kSchema,
    .pragmas = "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL",
};

/// A prepared statement, finalised on destruction.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { code_ = sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
  ~Statement() { sqlite3_finalize(s_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Ok() const { return s_ != nullptr; }
  sqlite3_stmt* get() const { return s_; }
  /// True while a row is available.
  bool Step() {
    code_ = sqlite3_step(s_);
    return code_ == SQLITE_ROW;
  }
  bool Done() const { return code_ == SQLITE_DONE; }
  void Reset() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  void Text(int i, const std::string& v) {
    sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  void Int(int i, std::int64_t v) { sqlite3_bind_int64(s_, i, v); }
  void Real(int i, double v) { sqlite3_bind_double(s_, i, v); }
  std::string ColumnText(int c) const {
    const unsigned char* t = sqlite3_column_text(s_, c);
    return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(s_, c)) : "";
  }
  std::int64_t ColumnInt(int c) const { return sqlite3_column_int64(s_, c); }
  double ColumnReal(int c) const { return sqlite3_column_double(s_, c); }
  int ColumnType(int c) const { return sqlite3_column_type(s_, c); }

 private:
  sqlite3_stmt* s_ = nullptr;
  int code_ = SQLITE_OK;
};

}  // namespace

struct AnalyticsEventStore::Impl {
  fs::path path;
  SqliteConnection db;
  std::unique_ptr<Statement> insertEvent, insertParameter;

  bool TryOpen(std::string& error) {
    db = OpenServiceStore(path, kFormat, error);
    return db && Prepare(error);
  }

  bool Prepare(std::string& error) {
    insertEvent = std::make_unique<Statement>(
        db.get(), "INSERT INTO events(time, thread, name, has_parameters) VALUES(?, ?, ?, ?)");
    insertParameter = std::make_unique<Statement>(
        db.get(),
        "INSERT INTO parameters(event_id, position, name, text_value, number_value)"
        " VALUES(?, ?, ?, ?, ?)");
    if (insertEvent->Ok() && insertParameter->Ok()) return true;
    error = sqlite3_errmsg(db.get());
    return false;
  }

  bool Insert(const AnalyticsEventRecord& event) {
    Statement& e = *insertEvent;
    e.Real(1, event.time);
    e.Text(2, event.thread);
    e.Text(3, event.name);
    e.Int(4, event.parameters ? 1 : 0);
    e.Step();
    bool ok = e.Done();
    e.Reset();
    if (!ok || !event.parameters) return ok;
    std::int64_t id = sqlite3_last_insert_rowid(db.get());
    Statement& p = *insertParameter;
    for (std::size_t i = 0; ok && i < event.parameters->size(); ++i) {
      const AnalyticsParameter& parameter = (*event.parameters)[i];
      p.Int(1, id);
      p.Int(2, static_cast<std::int64_t>(i));
      p.Text(3, parameter.name);
      if (parameter.IsText()) {
        p.Text(4, parameter.Text());
      } else {
        p.Real(5, parameter.Number());
      }
      p.Step();
      ok = p.Done();
      p.Reset();
    }
    return ok;
  }
};

AnalyticsEventStore::AnalyticsEventStore(const fs::path& path) : impl_(std::make_unique<Impl>()) {
  impl_->path = path;
  std::string error;
  if (!impl_->TryOpen(error)) {
    impl_->insertEvent.reset();
    impl_->insertParameter.reset();
    impl_->db.reset();
    Debug::LogError("analytics: cannot open the event store " + path.string() + ": " + error +
                    "; events are not stored");
  }
}

AnalyticsEventStore::~AnalyticsEventStore() {
  impl_->insertEvent.reset();
  impl_->insertParameter.reset();
}

bool AnalyticsEventStore::IsOpen() const {
  return impl_->db != nullptr;
}
const fs::path& AnalyticsEventStore::Path() const {
  return impl_->path;
}

bool AnalyticsEventStore::Append(const AnalyticsEventRecord& event) {
  if (!IsOpen()) return false;
  sqlite3* db = impl_->db.get();
  bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
            impl_->Insert(event) &&
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) {
    std::string error = sqlite3_errmsg(db);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    Debug::LogError("analytics: event \"" + event.name + "\" not stored: " + error);
  }
  return ok;
}

AnalyticsEventStore::ReadResult AnalyticsEventStore::ReadAll(const fs::path& path) {
  ReadResult result;
  std::error_code missing;
  if (!fs::exists(path, missing)) {
    result.error = "no such file";
    return result;
  }
  SqliteConnection db = OpenSqliteFile(path, SQLITE_OPEN_READONLY, result.error);
  if (!db) return result;
  int code = SQLITE_OK;
  if (QuerySingleInt(db.get(), "PRAGMA application_id", code) != kApplicationId ||
      code != SQLITE_OK) {
    result.error = code != SQLITE_OK ? sqlite3_errmsg(db.get()) : kFormat.notThisStore;
    return result;
  }
  Statement events(db.get(),
                   "SELECT id, time, thread, name, has_parameters FROM events ORDER BY id");
  Statement parameters(db.get(),
                       "SELECT event_id, name, text_value, number_value FROM parameters"
                       " ORDER BY event_id, position");
  if (!events.Ok() || !parameters.Ok()) {
    result.error = sqlite3_errmsg(db.get());
    return result;
  }
  while (events.Step()) {
    AnalyticsEventRecord& e = result.events.emplace_back();
    e.id = events.ColumnInt(0);
    e.time = events.ColumnReal(1);
    e.thread = events.ColumnText(2);
    e.name = events.ColumnText(3);
    if (events.ColumnInt(4) != 0) e.parameters.emplace();
  }
  std::size_t cursor = 0;
  while (events.Done() && parameters.Step()) {
    std::int64_t owner = parameters.ColumnInt(0);
    while (cursor < result.events.size() && result.events[cursor].id < owner) ++cursor;
    if (cursor == result.events.size() || result.events[cursor].id != owner ||
        !result.events[cursor].parameters)
      continue;  // a parameter without its event: nothing to attach it to
    std::string name = parameters.ColumnText(1);
    if (parameters.ColumnType(2) == SQLITE_TEXT) {
      result.events[cursor].parameters->emplace_back(std::move(name), parameters.ColumnText(2));
    } else {
      result.events[cursor].parameters->emplace_back(std::move(name), parameters.ColumnReal(3));
    }
  }
  if (!events.Done() || !parameters.Done()) {
    result.error = sqlite3_errmsg(db.get());
    result.events.clear();
    return result;
  }
  result.ok = true;
  return result;
}
