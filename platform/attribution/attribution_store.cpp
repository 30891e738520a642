#include "platform/attribution/attribution_store.h"

#include <sqlite3.h>

#include "engine/log/log.h"
#include "platform/services/service_store.h"

namespace fs = std::filesystem;

namespace {

// Marks the file as an attribution store in its header ("FFAT").
constexpr int kApplicationId = 0x46464154;
constexpr int kSchemaVersion = 1;
constexpr const char* kSchema =
    "CREATE TABLE records(id INTEGER PRIMARY KEY, time REAL NOT NULL, thread TEXT NOT NULL,"
    " kind TEXT NOT NULL, name TEXT NOT NULL, ad_platform TEXT NOT NULL, currency TEXT NOT NULL,"
    " revenue REAL NOT NULL, ad_unit_id TEXT NOT NULL, network_name TEXT NOT NULL,"
    " placement TEXT NOT NULL);";
constexpr const char* kInsert =
    "INSERT INTO records(time, thread, kind, name, ad_platform, currency, revenue, ad_unit_id,"
    " network_name, placement) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr const char* kSelect =
    "SELECT id, time, thread, kind, name, ad_platform, currency, revenue, ad_unit_id,"
    " network_name, placement FROM records ORDER BY id";
constexpr ServiceStoreFormat kFormat{
    .source = "attribution",
    .notThisStore = "not an attribution store",
    .applicationId = kApplicationId,
    .schemaVersion = kSchemaVersion,
    .schema = kSchema,
    .pragmas = "PRAGMA journal_mode = WAL",
};

struct StatementFinalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

Statement Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  return Statement(s);
}

void BindText(sqlite3_stmt* s, int i, const std::string& v) {
  sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* s, int c) {
  const unsigned char* t = sqlite3_column_text(s, c);
  return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(s, c)) : "";
}

AttributionRecordKind KindFromName(const std::string& name) {
  for (auto kind : {AttributionRecordKind::Session, AttributionRecordKind::Registration,
                    AttributionRecordKind::AdRevenue, AttributionRecordKind::Event}) {
    if (name == AttributionRecordKindName(kind)) return kind;
  }
  return AttributionRecordKind::Event;
}

}  // namespace

const char* AttributionRecordKindName(AttributionRecordKind kind) {
  switch (kind) {
    case AttributionRecordKind::Session:
      return "session";
    case AttributionRecordKind::Registration:
      return "registration";
    case AttributionRecordKind::AdRevenue:
      return "ad_revenue";
    case AttributionRecordKind::Event:
      return "event";
  }
  return "event";
}

struct AttributionStore::Impl {
  fs::path path;
  SqliteConnection db;
  Statement insert;

  bool TryOpen(std::string& error) {
    db = OpenServiceStore(path, kFormat, error);
    if (!db) return false;
    insert = Prepare(db.get(), kInsert);
    if (!insert) error = sqlite3_errmsg(db.get());
    return insert != nullptr;
  }
};

AttributionStore::AttributionStore(const fs::path& path) : impl_(std::make_unique<Impl>()) {
  impl_->path = path;
  std::string error;
  if (!impl_->TryOpen(error)) {
    impl_->insert.reset();
    impl_->db.reset();
    Debug::LogError("attribution: cannot use the store " + path.string() + ": " + error +
                    "; records are not kept");
  }
}

AttributionStore::~AttributionStore() = default;

bool AttributionStore::IsOpen() const {
  return impl_->insert != nullptr;
}

bool AttributionStore::Append(const AttributionRecord& r) {
  if (!IsOpen()) return false;
  sqlite3_stmt* s = impl_->insert.get();
  sqlite3_bind_double(s, 1, r.time);
  BindText(s, 2, r.thread);
  BindText(s, 3, AttributionRecordKindName(r.kind));
  BindText(s, 4, r.name);
  BindText(s, 5, r.ad.adPlatform);
  BindText(s, 6, r.ad.currency);
  sqlite3_bind_double(s, 7, r.ad.revenue);
  BindText(s, 8, r.ad.adUnitId);
  BindText(s, 9, r.ad.networkName);
  BindText(s, 10, r.ad.adPlacementName);
  bool ok = sqlite3_step(s) == SQLITE_DONE;
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  if (!ok) {
    Debug::LogError("attribution: a record was not written: " +
                    std::string(sqlite3_errmsg(impl_->db.get())));
  }
  return ok;
}

AttributionStore::ReadResult AttributionStore::ReadAll(const fs::path& path) {
  ReadResult result;
  if (!fs::exists(path)) {
    result.error = path.string() + " does not exist";
    return result;
  }
  SqliteConnection db = OpenSqliteFile(path, SQLITE_OPEN_READONLY, result.error);
  if (!db) return result;
  Statement select = Prepare(db.get(), kSelect);
  if (!select) {
    result.error = path.string() + ": " + sqlite3_errmsg(db.get());
    return result;
  }
  sqlite3_stmt* s = select.get();
  int step;
  while ((step = sqlite3_step(s)) == SQLITE_ROW) {
    AttributionRecord r;
    r.id = sqlite3_column_int64(s, 0);
    r.time = sqlite3_column_double(s, 1);
    r.thread = ColumnText(s, 2);
    r.kind = KindFromName(ColumnText(s, 3));
    r.name = ColumnText(s, 4);
    r.ad.adPlatform = ColumnText(s, 5);
    r.ad.currency = ColumnText(s, 6);
    r.ad.revenue = sqlite3_column_double(s, 7);
    r.ad.adUnitId = ColumnText(s, 8);
    r.ad.networkName = ColumnText(s, 9);
    r.ad.adPlacementName = ColumnText(s, 10);
    result.records.push_back(std::move(r));
  }
  if (step != SQLITE_DONE) {
    result.error = path.string() + ": " + sqlite3_errmsg(db.get());
    return result;
  }
  result.ok = true;
  return result;
}
