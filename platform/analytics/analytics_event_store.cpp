#include "platform/analytics/analytics_event_store.h"

#include <mutex>

#include "engine/log/log.h"
#include "engine/store/sqlite_statement.h"
#include "engine/store/sqlite_transaction.h"
#include "engine/store/store_file.h"
#include "engine/store/store_worker.h"
#include "engine/store/store_write_queue.h"
#include "engine/store/wal_checkpointer.h"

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
constexpr StoreFormat kFormat{
    .source = "analytics",
    .notThisStore = "not an analytics store",
    .applicationId = kApplicationId,
    .schemaVersion = kSchemaVersion,
    .schema = kSchema,
};

}  // namespace

struct AnalyticsEventStore::Impl {
  fs::path path;
  std::mutex mutex;     // the connection, its statements and the queue
  SqliteConnection db;  // declared first: everything below is gone before it closes
  SqliteStatement insertEvent, insertParameter;
  SqliteTransaction transaction;
  std::unique_ptr<WalCheckpointer> checkpointer;
  std::unique_ptr<StoreWriteQueue<AnalyticsEventRecord>> writes;
  std::string lastError;  // of the last failed commit, read before its rollback clears it

  ~Impl() { Close(); }

  bool TryOpen(std::string& error) {
    StoreFile opened = OpenStoreFile(path, kFormat);
    error = opened.error;
    db = std::move(opened.connection);
    if (!db || !Prepare(error)) return false;
    // A locked file keeps the events in the queue.
    db.SetBusyTimeout(std::chrono::milliseconds(0));
    checkpointer = std::make_unique<WalCheckpointer>(db, path);
    writes = std::make_unique<StoreWriteQueue<AnalyticsEventRecord>>(
        mutex, "analytics", path.string(),
        [this](const AnalyticsEventRecord& event) { return Commit(event); },
        [this] { return lastError; }, db);
    return true;
  }

  /// One event with its parameters in one transaction; SQLite's result.
  int Commit(const AnalyticsEventRecord& event) {
    int code = transaction.Begin();
    if (code == SQLITE_OK && !Insert(event)) code = sqlite3_extended_errcode(db.Get());
    if (code == SQLITE_OK) code = transaction.Commit();
    if (code == SQLITE_OK) return code;
    lastError = db.ErrorMessage();
    transaction.Rollback();
    return code;
  }

  bool Prepare(std::string& error) {
    insertEvent = SqliteStatement(
        db.Get(), "INSERT INTO events(time, thread, name, has_parameters) VALUES(?, ?, ?, ?)");
    insertParameter =
        SqliteStatement(db.Get(),
                        "INSERT INTO parameters(event_id, position, name, text_value, number_value)"
                        " VALUES(?, ?, ?, ?, ?)");
    transaction = SqliteTransaction(db.Get());
    if (insertEvent.Ok() && insertParameter.Ok() && transaction.Ok()) return true;
    error = db.ErrorMessage();
    return false;
  }

  void Close() {
    writes.reset();
    checkpointer.reset();
    insertEvent = SqliteStatement();
    insertParameter = SqliteStatement();
    transaction = SqliteTransaction();
    db.Close();
  }

  bool Insert(const AnalyticsEventRecord& event) {
    SqliteStatement& e = insertEvent;
    bool ok = false;
    {
      StatementReset reset(e);
      e.BindReal(1, event.time);
      e.BindText(2, event.thread);
      e.BindText(3, event.name);
      e.BindInt(4, event.parameters ? 1 : 0);
      e.Step();
      ok = e.Done();
    }
    if (!ok || !event.parameters) return ok;
    const std::int64_t id = db.LastInsertRowid();
    SqliteStatement& p = insertParameter;
    for (std::size_t i = 0; ok && i < event.parameters->size(); ++i) {
      const AnalyticsParameter& parameter = (*event.parameters)[i];
      StatementReset reset(p);
      p.BindInt(1, id);
      p.BindInt(2, static_cast<std::int64_t>(i));
      p.BindText(3, parameter.name);
      if (parameter.IsText()) {
        p.BindText(4, parameter.Text());
      } else {
        p.BindReal(5, parameter.Number());
      }
      p.Step();
      ok = p.Done();
    }
    return ok;
  }
};

AnalyticsEventStore::AnalyticsEventStore(const fs::path& path) : impl_(std::make_unique<Impl>()) {
  impl_->path = path;
  std::string error;
  if (!impl_->TryOpen(error)) {
    impl_->Close();
    Debug::LogError("analytics: cannot open the event store " + path.string() + ": " + error +
                    "; events are not stored");
  }
}

AnalyticsEventStore::~AnalyticsEventStore() = default;

bool AnalyticsEventStore::IsOpen() const {
  return impl_->writes != nullptr;
}
const fs::path& AnalyticsEventStore::Path() const {
  return impl_->path;
}

bool AnalyticsEventStore::Append(const AnalyticsEventRecord& event) {
  return IsOpen() && impl_->writes->Add(event);
}

AnalyticsEventStore::ReadResult AnalyticsEventStore::ReadAll(const fs::path& path) {
  ReadResult result;
  StoreWorker::WaitIdle();  // what this process queued is in the file first
  StoreFile file = OpenStoreFileToRead(path, kFormat);
  if (!file.connection) {
    result.error = file.error;
    return result;
  }
  const SqliteConnection& db = file.connection;
  SqliteStatement events(db.Get(),
                         "SELECT id, time, thread, name, has_parameters FROM events ORDER BY id");
  SqliteStatement parameters(db.Get(),
                             "SELECT event_id, name, text_value, number_value FROM parameters"
                             " ORDER BY event_id, position");
  if (!events.Ok() || !parameters.Ok()) {
    result.error = db.ErrorMessage();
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
    std::string name(parameters.ColumnText(1));
    if (parameters.ColumnType(2) == SQLITE_TEXT) {
      result.events[cursor].parameters->emplace_back(std::move(name),
                                                     std::string(parameters.ColumnText(2)));
    } else {
      result.events[cursor].parameters->emplace_back(std::move(name), parameters.ColumnReal(3));
    }
  }
  if (!events.Done() || !parameters.Done()) {
    result.error = db.ErrorMessage();
    result.events.clear();
    return result;
  }
  result.ok = true;
  return result;
}
