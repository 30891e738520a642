#include "platform/attribution/attribution_store.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "engine/log/log.h"
#include "engine/store/journal_record.h"
#include "engine/store/read_beside_journal.h"
#include "engine/store/sqlite_statement.h"
#include "engine/store/store_file.h"
#include "engine/store/store_journal.h"
#include "engine/store/store_worker.h"
#include "engine/store/store_write_queue.h"
#include "engine/store/wal_checkpointer.h"

namespace fs = std::filesystem;

namespace {

// Marks the file as an attribution store in its header ("FFAT").
constexpr int kApplicationId = 0x46464154;
// Version 2 added the ad's type.
constexpr int kSchemaVersion = 2;
constexpr const char* kSchema =
    "CREATE TABLE records(id INTEGER PRIMARY KEY, time REAL NOT NULL, thread TEXT NOT NULL,"
    " kind TEXT NOT NULL, name TEXT NOT NULL, ad_platform TEXT NOT NULL, currency TEXT NOT NULL,"
    " revenue REAL NOT NULL, ad_unit_id TEXT NOT NULL, network_name TEXT NOT NULL,"
    " placement TEXT NOT NULL, ad_type TEXT NOT NULL);";
constexpr const char* kInsert =
    "INSERT OR IGNORE INTO records(id, time, thread, kind, name, ad_platform, currency,"
    " revenue, ad_unit_id, network_name, placement, ad_type)"
    " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr const char* kFind =
    "SELECT 1 FROM records WHERE id = ?1 AND time = ?2 AND thread = ?3 AND kind = ?4 AND name = ?5";
constexpr const char* kSelect =
    "SELECT id, time, thread, kind, name, ad_platform, currency, revenue, ad_unit_id,"
    " network_name, placement, ad_type FROM records ORDER BY id";
constexpr StoreFormat kFormat{
    .source = "attribution",
    .notThisStore = "not an attribution store",
    .applicationId = kApplicationId,
    .schemaVersion = kSchemaVersion,
    .schema = kSchema,
};

AttributionRecordKind KindFromName(std::string_view name) {
  return kAttributionRecordKindNames.Parse(name).value_or(AttributionRecordKind::Event);
}

// A record's journal record: its id, time, thread, kind's name, name and the
// ad's fields, in the order of the table's columns.
void EncodeRecord(const AttributionRecord& r, std::string& record) {
  JournalRecord::Put(record, r.id);
  JournalRecord::Put(record, r.time);
  JournalRecord::PutText(record, r.thread);
  JournalRecord::PutText(record, AttributionRecordKindName(r.kind));
  JournalRecord::PutText(record, r.name);
  JournalRecord::PutText(record, r.ad.adPlatform);
  JournalRecord::PutText(record, r.ad.currency);
  JournalRecord::Put(record, r.ad.revenue);
  JournalRecord::PutText(record, r.ad.adUnitId);
  JournalRecord::PutText(record, r.ad.networkName);
  JournalRecord::PutText(record, r.ad.adPlacementName);
  JournalRecord::PutText(record, r.ad.adType);
}

std::optional<AttributionRecord> DecodeRecord(std::string_view record) {
  JournalRecord::Reader reader(record);
  AttributionRecord r;
  r.id = reader.Get<std::int64_t>();
  r.time = reader.Get<double>();
  r.thread = std::string(reader.Text());
  const std::optional<AttributionRecordKind> kind =
      kAttributionRecordKindNames.Parse(reader.Text());
  r.name = std::string(reader.Text());
  r.ad.adPlatform = std::string(reader.Text());
  r.ad.currency = std::string(reader.Text());
  r.ad.revenue = reader.Get<double>();
  r.ad.adUnitId = std::string(reader.Text());
  r.ad.networkName = std::string(reader.Text());
  r.ad.adPlacementName = std::string(reader.Text());
  r.ad.adType = std::string(reader.Text());
  if (!reader.Ok() || !reader.AtEnd() || !kind || r.id <= 0) return std::nullopt;
  r.kind = *kind;
  return r;
}

/// True when stored is the record journaled as journaled (its id, time, thread, kind and name).
bool SameRecord(const AttributionRecord& stored, const AttributionRecord& journaled) {
  return stored.id == journaled.id && stored.time == journaled.time &&
         stored.thread == journaled.thread && stored.kind == journaled.kind &&
         stored.name == journaled.name;
}

}  // namespace

struct AttributionStore::Impl {
  fs::path path;
  std::mutex mutex;     // the connection, its statement and the queue
  SqliteConnection db;  // declared first: everything below is gone before it closes
  SqliteStatement insert, find;
  std::unique_ptr<WalCheckpointer> checkpointer;
  std::unique_ptr<StoreWriteQueue<AttributionRecord>> writes;
  std::int64_t nextId = 1;  // of the next journaled record; under the queue's light lock

  ~Impl() { Close(); }

  void Close() {
    writes.reset();
    checkpointer.reset();
    insert = SqliteStatement();
    find = SqliteStatement();
    db.Close();
  }

  bool TryOpen(std::string& error) {
    StoreFile opened = OpenStoreFile(path, kFormat);
    error = opened.error;
    db = std::move(opened.connection);
    if (!db) return false;
    insert = SqliteStatement(db.Get(), kInsert);
    if (!insert.Ok()) {
      error = db.ErrorMessage();
      return false;
    }
    // A locked file keeps the records in the queue.
    db.SetBusyTimeout(std::chrono::milliseconds(0));
    checkpointer = std::make_unique<WalCheckpointer>(db, path);
    writes = std::make_unique<StoreWriteQueue<AttributionRecord>>(
        mutex, "attribution", path.string(),
        [this](const AttributionRecord& record) { return Commit(record); },
        [this] { return db.ErrorMessage(); }, db);
    // A journaled record carries its id, so that a replay after a kill
    // finds the records already committed and adds none twice.
    const bool journaled = writes->UseJournal(path, EncodeRecord, DecodeRecord,
                                              [this](AttributionRecord& r) { r.id = nextId++; });
    if (journaled) nextId = NextFreeId();
    return true;
  }

  /// One past the highest id in the file and among the records not committed yet.
  std::int64_t NextFreeId() {
    int code = SQLITE_OK;
    std::int64_t highest = db.QueryInt("SELECT coalesce(max(id), 0) FROM records", code);
    writes->VisitPending([&highest](const auto& pending) {
      for (const AttributionRecord& r : pending) highest = std::max(highest, r.id);
    });
    return highest + 1;
  }

  /// One record in its own transaction (a single statement); SQLite's result.
  int Commit(const AttributionRecord& r) {
    bool inserted = false;
    int code = InsertRow(r, r.id, inserted);
    // An id taken by this very record (a journal replayed after a kill that
    // came between its commit and the journal's emptying) or by another process's.
    bool stored = false;
    if (code == SQLITE_OK && !inserted) code = AlreadyStored(r, stored);
    if (code == SQLITE_OK && !inserted && !stored) code = InsertRow(r, 0, inserted);
    return code;
  }

  /// Inserts r with id (0: the next free one); inserted is false when id was taken.
  int InsertRow(const AttributionRecord& r, std::int64_t id, bool& inserted) {
    SqliteStatement& s = insert;
    StatementReset reset(s);
    if (id != 0) s.BindInt(1, id);
    s.BindReal(2, r.time);
    s.BindText(3, r.thread);
    s.BindText(4, AttributionRecordKindName(r.kind));
    s.BindText(5, r.name);
    s.BindText(6, r.ad.adPlatform);
    s.BindText(7, r.ad.currency);
    s.BindReal(8, r.ad.revenue);
    s.BindText(9, r.ad.adUnitId);
    s.BindText(10, r.ad.networkName);
    s.BindText(11, r.ad.adPlacementName);
    s.BindText(12, r.ad.adType);
    s.Step();
    inserted = s.Done() && sqlite3_changes(db.Get()) > 0;
    return s.Done() ? SQLITE_OK : s.Result();
  }

  /// Sets stored when the row at r's id is r; SQLite's result (a failed
  /// read keeps r for a retry: it may be stored or not).
  int AlreadyStored(const AttributionRecord& r, bool& stored) {
    if (!find.Ok()) find = SqliteStatement(db.Get(), kFind);
    if (!find.Ok()) return UncheckedWriteError(find.Result());
    StatementReset reset(find);
    find.BindInt(1, r.id);
    find.BindReal(2, r.time);
    find.BindText(3, r.thread);
    find.BindText(4, AttributionRecordKindName(r.kind));
    find.BindText(5, r.name);
    stored = find.Step();
    return stored || find.Done() ? SQLITE_OK : UncheckedWriteError(find.Result());
  }
};

AttributionStore::AttributionStore(const fs::path& path) : impl_(std::make_unique<Impl>()) {
  impl_->path = path;
  std::string error;
  if (!impl_->TryOpen(error)) {
    impl_->Close();
    Debug::LogError("attribution: cannot use the store " + path.string() + ": " + error +
                    "; records are not kept");
  }
}

AttributionStore::~AttributionStore() = default;

bool AttributionStore::IsOpen() const {
  return impl_->writes != nullptr;
}

bool AttributionStore::Append(const AttributionRecord& record) {
  return IsOpen() && impl_->writes->Add(record);
}

namespace {

AttributionStore::ReadResult ReadRecordsInFile(const fs::path& path) {
  AttributionStore::ReadResult result;
  StoreFile file = OpenStoreFileToRead(path, kFormat);
  if (!file.connection) {
    result.error = path.string() + ": " + file.error;
    return result;
  }
  SqliteStatement s(file.connection.Get(), kSelect);
  if (!s.Ok()) {
    result.error = path.string() + ": " + file.connection.ErrorMessage();
    return result;
  }
  while (s.Step()) {
    AttributionRecord r;
    r.id = s.ColumnInt(0);
    r.time = s.ColumnReal(1);
    r.thread = s.ColumnText(2);
    r.kind = KindFromName(s.ColumnText(3));
    r.name = s.ColumnText(4);
    r.ad.adPlatform = s.ColumnText(5);
    r.ad.currency = s.ColumnText(6);
    r.ad.revenue = s.ColumnReal(7);
    r.ad.adUnitId = s.ColumnText(8);
    r.ad.networkName = s.ColumnText(9);
    r.ad.adPlacementName = s.ColumnText(10);
    r.ad.adType = s.ColumnText(11);
    result.records.push_back(std::move(r));
  }
  if (!s.Done()) {
    result.error = path.string() + ": " + file.connection.ErrorMessage();
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace

AttributionStore::ReadResult AttributionStore::ReadAll(const fs::path& path) {
  StoreWorker::WaitIdle();  // what this process journaled is in the file first
  return ReadBesideJournal<ReadResult>(
      path, [&] { return ReadRecordsInFile(path); },
      [](ReadResult& result, const std::vector<std::string>& journal) {
        AddJournaledRows(journal, result.records, DecodeRecord, SameRecord);
      });
}
