#include "platform/attribution/attribution_store.h"

#include <mutex>

#include "engine/log/log.h"
#include "engine/store/sqlite_statement.h"
#include "engine/store/store_file.h"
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
    "INSERT INTO records(time, thread, kind, name, ad_platform, currency, revenue, ad_unit_id,"
    " network_name, placement, ad_type) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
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

}  // namespace

struct AttributionStore::Impl {
  fs::path path;
  std::mutex mutex;     // the connection, its statement and the queue
  SqliteConnection db;  // declared first: everything below is gone before it closes
  SqliteStatement insert;
  std::unique_ptr<WalCheckpointer> checkpointer;
  std::unique_ptr<StoreWriteQueue<AttributionRecord>> writes;

  ~Impl() { Close(); }

  void Close() {
    writes.reset();
    checkpointer.reset();
    insert = SqliteStatement();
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
    return true;
  }

  /// One record in its own transaction; SQLite's result.
  int Commit(const AttributionRecord& r) {
    SqliteStatement& s = insert;
    StatementReset reset(s);
    s.BindReal(1, r.time);
    s.BindText(2, r.thread);
    s.BindText(3, AttributionRecordKindName(r.kind));
    s.BindText(4, r.name);
    s.BindText(5, r.ad.adPlatform);
    s.BindText(6, r.ad.currency);
    s.BindReal(7, r.ad.revenue);
    s.BindText(8, r.ad.adUnitId);
    s.BindText(9, r.ad.networkName);
    s.BindText(10, r.ad.adPlacementName);
    s.BindText(11, r.ad.adType);
    s.Step();
    return s.Done() ? SQLITE_OK : s.Result();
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

AttributionStore::ReadResult AttributionStore::ReadAll(const fs::path& path) {
  ReadResult result;
  StoreWorker::WaitIdle();  // what this process queued is in the file first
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
