#include "platform/analytics/analytics_event_store.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "engine/log/log.h"
#include "engine/store/journal_record.h"
#include "engine/store/read_beside_journal.h"
#include "engine/store/sqlite_statement.h"
#include "engine/store/sqlite_transaction.h"
#include "engine/store/store_file.h"
#include "engine/store/store_journal.h"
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

// An event's journal record: its id, time, thread and name, whether it has
// parameters ('p' or '-') and, if so, their count and each one's name, type
// ('t' text, 'n' number) and value.
void EncodeEvent(const AnalyticsEventRecord& event, std::string& record) {
  JournalRecord::Put(record, event.id);
  JournalRecord::Put(record, event.time);
  JournalRecord::PutText(record, event.thread);
  JournalRecord::PutText(record, event.name);
  record.push_back(event.parameters ? 'p' : '-');
  if (!event.parameters) return;
  JournalRecord::Put(record, static_cast<std::uint32_t>(event.parameters->size()));
  for (const AnalyticsParameter& parameter : *event.parameters) {
    JournalRecord::PutText(record, parameter.name);
    record.push_back(parameter.IsText() ? 't' : 'n');
    if (parameter.IsText()) {
      JournalRecord::PutText(record, parameter.Text());
    } else {
      JournalRecord::Put(record, parameter.Number());
    }
  }
}

std::optional<AnalyticsEventRecord> DecodeEvent(std::string_view record) {
  JournalRecord::Reader reader(record);
  AnalyticsEventRecord event;
  event.id = reader.Get<std::int64_t>();
  event.time = reader.Get<double>();
  event.thread = std::string(reader.Text());
  event.name = std::string(reader.Text());
  const char parameters = reader.Get<char>();
  if (parameters == 'p') {
    auto& list = event.parameters.emplace();
    const auto count = reader.Get<std::uint32_t>();
    for (std::uint32_t i = 0; i < count && reader.Ok(); ++i) {
      std::string name(reader.Text());
      const char type = reader.Get<char>();
      if (type == 't') {
        list.emplace_back(std::move(name), std::string(reader.Text()));
      } else if (type == 'n') {
        list.emplace_back(std::move(name), reader.Get<double>());
      } else {
        return std::nullopt;
      }
    }
  } else if (parameters != '-') {
    return std::nullopt;
  }
  if (!reader.Ok() || !reader.AtEnd() || event.id <= 0) return std::nullopt;
  return event;
}

/// True when stored is the event journaled as journaled (its id, time, thread and name).
bool SameEvent(const AnalyticsEventRecord& stored, const AnalyticsEventRecord& journaled) {
  return stored.id == journaled.id && stored.time == journaled.time &&
         stored.thread == journaled.thread && stored.name == journaled.name;
}

}  // namespace

struct AnalyticsEventStore::Impl {
  fs::path path;
  std::mutex mutex;     // the connection, its statements and the queue
  SqliteConnection db;  // declared first: everything below is gone before it closes
  SqliteStatement insertEvent, insertParameter, findEvent;
  SqliteTransaction transaction;
  std::unique_ptr<WalCheckpointer> checkpointer;
  std::unique_ptr<StoreWriteQueue<AnalyticsEventRecord>> writes;
  std::string lastError;    // of the last failed commit, read before its rollback clears it
  std::int64_t nextId = 1;  // of the next journaled event; under the queue's light lock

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
    // A journaled event carries its id, so that a replay after a kill
    // finds the events already committed and adds none twice.
    const bool journaled =
        writes->UseJournal(path, EncodeEvent, DecodeEvent,
                           [this](AnalyticsEventRecord& event) { event.id = nextId++; });
    if (journaled) nextId = NextFreeId();
    return true;
  }

  /// One past the highest id in the file and among the events not committed yet.
  std::int64_t NextFreeId() {
    int code = SQLITE_OK;
    std::int64_t highest = db.QueryInt("SELECT coalesce(max(id), 0) FROM events", code);
    writes->VisitPending([&highest](const auto& pending) {
      for (const AnalyticsEventRecord& event : pending) highest = std::max(highest, event.id);
    });
    return highest + 1;
  }

  /// One event with its parameters in one transaction; SQLite's result.
  int Commit(const AnalyticsEventRecord& event) {
    int code = transaction.Begin();
    if (code == SQLITE_OK) code = Insert(event);
    if (code == SQLITE_OK) code = transaction.Commit();
    if (code == SQLITE_OK) return code;
    lastError = db.ErrorMessage();
    transaction.Rollback();
    return code;
  }

  bool Prepare(std::string& error) {
    insertEvent = SqliteStatement(db.Get(),
                                  "INSERT OR IGNORE INTO events(id, time, thread, name, "
                                  "has_parameters) VALUES(?, ?, ?, ?, ?)");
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
    findEvent = SqliteStatement();
    transaction = SqliteTransaction();
    db.Close();
  }

  /// Inserts the event row with id (0: the next free one); false on an
  /// error. inserted is false when id was taken.
  bool InsertRow(const AnalyticsEventRecord& event, std::int64_t id, bool& inserted) {
    SqliteStatement& e = insertEvent;
    StatementReset reset(e);
    if (id != 0) e.BindInt(1, id);
    e.BindReal(2, event.time);
    e.BindText(3, event.thread);
    e.BindText(4, event.name);
    e.BindInt(5, event.parameters ? 1 : 0);
    e.Step();
    inserted = e.Done() && sqlite3_changes(db.Get()) > 0;
    return e.Done();
  }

  /// Sets stored when the row at event's id is event (a journal replayed
  /// after a kill that came between its commit and the journal's emptying),
  /// not when it is another process's; SQLite's result (a failed read keeps
  /// the event for a retry: it may be stored or not).
  int AlreadyStored(const AnalyticsEventRecord& event, bool& stored) {
    if (!findEvent.Ok()) {
      findEvent = SqliteStatement(
          db.Get(),
          "SELECT 1 FROM events WHERE id = ?1 AND time = ?2 AND thread = ?3 AND name = ?4");
    }
    if (!findEvent.Ok()) return UncheckedWriteError(findEvent.Result());
    StatementReset reset(findEvent);
    findEvent.BindInt(1, event.id);
    findEvent.BindReal(2, event.time);
    findEvent.BindText(3, event.thread);
    findEvent.BindText(4, event.name);
    stored = findEvent.Step();
    return stored || findEvent.Done() ? SQLITE_OK : UncheckedWriteError(findEvent.Result());
  }

  /// The event and its parameters; SQLite's result.
  int Insert(const AnalyticsEventRecord& event) {
    const auto failed = [this] { return sqlite3_extended_errcode(db.Get()); };
    bool inserted = false;
    if (!InsertRow(event, event.id, inserted)) return failed();
    if (!inserted) {
      // Its id is taken: by this very event, or by another process's.
      bool stored = false;
      if (const int code = AlreadyStored(event, stored); code != SQLITE_OK || stored) return code;
      if (!InsertRow(event, 0, inserted) || !inserted) return failed();
    }
    if (!event.parameters) return SQLITE_OK;
    bool ok = true;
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
    return ok ? SQLITE_OK : failed();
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

namespace {

AnalyticsEventStore::ReadResult ReadEventsInFile(const fs::path& path) {
  AnalyticsEventStore::ReadResult result;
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

}  // namespace

AnalyticsEventStore::ReadResult AnalyticsEventStore::ReadAll(const fs::path& path) {
  StoreWorker::WaitIdle();  // what this process journaled is in the file first
  return ReadBesideJournal<ReadResult>(
      path, [&] { return ReadEventsInFile(path); },
      [](ReadResult& result, const std::vector<std::string>& records) {
        AddJournaledRows(records, result.events, DecodeEvent, SameEvent);
      });
}
