#include "engine/store/persistent_store.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <variant>

#include "engine/log/log.h"
#include "engine/store/journal_record.h"
#include "engine/store/read_beside_journal.h"
#include "engine/store/sqlite_connection.h"
#include "engine/store/sqlite_statement.h"
#include "engine/store/store_file.h"
#include "engine/store/store_journal.h"
#include "engine/store/store_write_queue.h"
#include "engine/store/wal_checkpointer.h"

namespace fs = std::filesystem;

namespace {

// Marks a database as ours in its header ("FFLG"), so that another program's
// database is never taken for a store.
constexpr StoreFormat kFormat{
    .source = "store",
    .notThisStore = "not a store database",
    .applicationId = 0x46464C47,
    .schemaVersion = 1,
    .schema = "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID",
};

// The writes' statements, prepared at a store's first write: a run that
// only reads (one frame) prepares none of them.
constexpr const char* kGetSql = "SELECT value FROM kv WHERE key = ?1";
constexpr const char* kHasSql = "SELECT 1 FROM kv WHERE key = ?1";
constexpr const char* kSetSql = "INSERT OR REPLACE INTO kv(key, value) VALUES (?1, ?2)";
constexpr const char* kEraseSql = "DELETE FROM kv WHERE key = ?1";
constexpr const char* kEraseAllSql = "DELETE FROM kv";

/// One write of the key-value store, as it waits in the queue.
struct PendingWrite {
  enum class Kind { Set, Delete, DeleteAll };
  Kind kind = Kind::Set;
  std::string key;
  std::variant<std::int64_t, std::string> value;
};

// A write's journal record: its kind (one byte: 's', 'd' or 'a'); for a set
// or a delete the key's length (4 bytes) and the key; for a set the value's
// type ('i': 8 bytes of integer, 't': 4 bytes of length and the text).
void EncodeWrite(const PendingWrite& write, std::string& record) {
  using Kind = PendingWrite::Kind;
  record.push_back(write.kind == Kind::Set ? 's' : write.kind == Kind::Delete ? 'd' : 'a');
  if (write.kind == Kind::DeleteAll) return;
  JournalRecord::PutText(record, write.key);
  if (write.kind != Kind::Set) return;
  if (const auto* number = std::get_if<std::int64_t>(&write.value)) {
    record.push_back('i');
    JournalRecord::Put(record, *number);
  } else {
    record.push_back('t');
    JournalRecord::PutText(record, std::get<std::string>(write.value));
  }
}

std::optional<PendingWrite> DecodeWrite(std::string_view record) {
  using Kind = PendingWrite::Kind;
  JournalRecord::Reader reader(record);
  const auto kind = reader.Get<char>();
  PendingWrite write;
  if (kind == 'a') {
    write.kind = Kind::DeleteAll;
  } else if (kind == 'd' || kind == 's') {
    write.kind = kind == 'd' ? Kind::Delete : Kind::Set;
    write.key = std::string(reader.Text());
  } else {
    return std::nullopt;
  }
  if (write.kind == Kind::Set) {
    const auto type = reader.Get<char>();
    if (type == 'i') {
      write.value = reader.Get<std::int64_t>();
    } else if (type == 't') {
      write.value = std::string(reader.Text());
    } else {
      return std::nullopt;
    }
  }
  if (!reader.Ok() || !reader.AtEnd()) return std::nullopt;
  return write;
}

/// Applies write to the integer values of a store, as committing it would.
void Apply(const PendingWrite& write, std::map<std::string, std::int64_t>& values) {
  switch (write.kind) {
    case PendingWrite::Kind::DeleteAll:
      values.clear();
      return;
    case PendingWrite::Kind::Delete:
      values.erase(write.key);
      return;
    case PendingWrite::Kind::Set:
      if (const auto* number = std::get_if<std::int64_t>(&write.value)) {
        values[write.key] = *number;
      } else {
        values.erase(write.key);
      }
      return;
  }
}

std::string Quoted(std::string_view key) {
  std::string quoted(1, '"');
  return quoted.append(key).append(1, '"');
}

}  // namespace

struct PersistentStore::Impl {
  std::mutex mutex;     // the connection and its statements: readers of the file and the worker
  SqliteConnection db;  // declared first: everything below is gone before it closes
  SqliteStatement get, has, set, erase, eraseAll;
  // A file store's reads of keys with no write waiting go through a
  // connection of their own, which the worker's commits on db never hold up.
  std::mutex readerMutex;  // the reader and its statements
  SqliteConnection reader;
  SqliteStatement readerGet;
  std::unique_ptr<WalCheckpointer> checkpointer;
  std::unique_ptr<StoreWriteQueue<PendingWrite>> writes;
  fs::path path;
  bool persistent = false;
  // Why the last read failed, until one succeeds: each cause is logged once,
  // not once for every key read while it lasts. Under mutex.
  std::string readFailure;
  std::atomic<bool> readerReadSince{false};  // a read through the reader worked since then

  bool Prepare(SqliteConnection opened, const std::string& name) {
    sqlite3* raw = opened.Get();
    get = SqliteStatement(raw, kGetSql);
    has = SqliteStatement(raw, kHasSql);
    db = std::move(opened);
    writes = std::make_unique<StoreWriteQueue<PendingWrite>>(
        mutex, "store", name, [this](const PendingWrite& write) { return Commit(write); },
        [this] { return db.ErrorMessage(); }, db);
    return get.Ok() && has.Ok();
  }

  void Close() {
    writes.reset();
    checkpointer.reset();
    for (SqliteStatement* statement : {&get, &has, &set, &erase, &eraseAll, &readerGet}) {
      *statement = SqliteStatement();
    }
    reader.Close();
    db.Close();
    persistent = false;
  }

  ~Impl() { Close(); }

  void OpenMemory() {
    Close();
    std::string error;
    int code = SQLITE_OK;
    SqliteConnection memory =
        SqliteConnection::Open(":memory:", SQLITE_OPEN_READWRITE, error, code);
    if (memory && (code = memory.Exec(kFormat.schema)) != SQLITE_OK) error = memory.ErrorMessage();
    if (code != SQLITE_OK || !Prepare(std::move(memory), "the memory store")) {
      Debug::LogError("store: cannot start a memory store: " + error);
    }
  }

  void OpenFile(const fs::path& file);

  /// The statement of a kind of write, prepared at its first use.
  SqliteStatement& StatementFor(PendingWrite::Kind kind) {
    using Kind = PendingWrite::Kind;
    SqliteStatement& statement = kind == Kind::Set ? set : kind == Kind::Delete ? erase : eraseAll;
    if (!statement.Ok()) {
      statement = SqliteStatement(db.Get(), kind == Kind::Set      ? kSetSql
                                            : kind == Kind::Delete ? kEraseSql
                                                                   : kEraseAllSql);
    }
    return statement;
  }

  /// Writes one queued write, in a transaction of its own unless the worker
  /// commits it in a batch; SQLite's result.
  int Commit(const PendingWrite& write) {
    SqliteStatement& statement = StatementFor(write.kind);
    if (!statement.Ok())
      return statement.Result() != SQLITE_OK ? statement.Result() : SQLITE_MISUSE;
    StatementReset reset(statement);
    if (write.kind != PendingWrite::Kind::DeleteAll) statement.BindText(1, write.key);
    if (write.kind == PendingWrite::Kind::Set) {
      if (const auto* number = std::get_if<std::int64_t>(&write.value)) {
        statement.BindInt(2, *number);
      } else {
        statement.BindText(2, std::get<std::string>(write.value));
      }
    }
    statement.Step();
    return statement.Done() ? SQLITE_OK : statement.Result();
  }

  using Value = std::variant<std::monostate, std::int64_t, std::string>;  // monostate: absent

  /// What the newest kept write gives key, or nothing when the file decides.
  /// Takes the queue's light lock only: a read of a key just written never
  /// waits for the worker's commit.
  std::optional<Value> KeptValue(std::string_view key) const {
    if (!writes) return std::nullopt;
    return writes->VisitPending([key](const auto& pending) -> std::optional<Value> {
      for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
        if (it->kind != PendingWrite::Kind::DeleteAll && it->key != key) continue;
        if (it->kind != PendingWrite::Kind::Set) return Value{};
        return std::visit([](const auto& value) { return Value(value); }, it->value);
      }
      return std::nullopt;
    });
  }

  /// The stored value of key, from the queue or the file. A write the queue
  /// no longer holds was committed before it left it.
  Value Read(std::string_view key) {
    if (std::optional<Value> kept = KeptValue(key)) return std::move(*kept);
    if (std::optional<Value> read = ReadThroughReader(key)) return std::move(*read);
    std::lock_guard lock(mutex);
    if (!get.Ok()) return std::monostate{};
    StatementReset reset(get);
    get.BindText(1, key);
    const bool found = get.Step();
    if (!found && !get.Done()) {
      ReadFailed(key);
      return std::monostate{};
    }
    readFailure.clear();
    if (found && get.ColumnType(0) == SQLITE_INTEGER) return get.ColumnInt(0);
    if (found && get.ColumnType(0) == SQLITE_TEXT) return std::string(get.ColumnText(0));
    return std::monostate{};
  }

  bool Has(std::string_view key) {
    if (std::optional<Value> kept = KeptValue(key))
      return !std::holds_alternative<std::monostate>(*kept);
    if (std::optional<Value> read = ReadThroughReader(key))
      return !std::holds_alternative<std::monostate>(*read);
    std::lock_guard lock(mutex);
    if (!has.Ok()) return false;
    StatementReset reset(has);
    has.BindText(1, key);
    const bool found = has.Step();
    if (!found && !has.Done()) {
      ReadFailed(key);
    } else {
      readFailure.clear();
    }
    return found;
  }

  /// The value of key in the file, read through the reader; nothing when
  /// there is no reader or its read failed (then the store's own connection
  /// reads, and tells a failure).
  std::optional<Value> ReadThroughReader(std::string_view key) {
    std::lock_guard lock(readerMutex);
    if (!readerGet.Ok()) return std::nullopt;
    StatementReset reset(readerGet);
    readerGet.BindText(1, key);
    const bool found = readerGet.Step();
    if (!found && !readerGet.Done()) return std::nullopt;
    readerReadSince.store(true, std::memory_order_relaxed);
    if (!found) return Value{};
    if (readerGet.ColumnType(0) == SQLITE_INTEGER) return readerGet.ColumnInt(0);
    if (readerGet.ColumnType(0) == SQLITE_TEXT) return std::string(readerGet.ColumnText(0));
    // A value of another type (put there by another program) reads as no
    // value, but the key is there: the store's own connection tells Has so.
    return std::nullopt;
  }

  /// Opens the reader on file, whose store db has opened; a store without one
  /// reads through db.
  void OpenReader(const fs::path& file) {
    std::string error;
    int code = SQLITE_OK;
    SqliteConnection opened = SqliteConnection::Open(file, SQLITE_OPEN_READWRITE, error, code);
    if (!opened) return;
    // It only reads: checkpoints are the store's own connection's.
    sqlite3_db_config(opened.Get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (opened.Exec("PRAGMA query_only = 1") != SQLITE_OK) return;
    SqliteStatement opensGet(opened.Get(), kGetSql);
    if (!opensGet.Ok()) return;
    std::lock_guard lock(readerMutex);
    reader = std::move(opened);
    readerGet = std::move(opensGet);
  }

  /// Logs that key could not be read, unless the last read failed for the
  /// same cause. Under mutex.
  void ReadFailed(std::string_view key) {
    std::string cause = db.ErrorMessage();
    if (readerReadSince.exchange(false, std::memory_order_relaxed)) readFailure.clear();
    if (cause == readFailure) return;
    Debug::LogError("store: cannot read " + Quoted(key) + " from " + path.string() + ": " + cause +
                    "; reads give their default values, and those that fail for this cause "
                    "are not logged again");
    readFailure = std::move(cause);
  }

  bool Add(PendingWrite write) { return writes && writes->Add(std::move(write)); }
};

void PersistentStore::Impl::OpenFile(const fs::path& file) {
  const std::string name = file.string();
  const std::string memoryNote = "; keeping values in memory only";
  StoreFile opened = OpenStoreFile(file, kFormat);
  if (!opened.connection) {
    Debug::LogError("store: cannot use " + name + ": " + opened.error + memoryNote);
    return OpenMemory();
  }
  // A locked file must never hold the caller up: its writes are kept instead.
  opened.connection.SetBusyTimeout(std::chrono::milliseconds(0));
  if (!Prepare(std::move(opened.connection), name)) {
    Debug::LogError("store: cannot prepare the statements for " + name + memoryNote);
    return OpenMemory();
  }
  checkpointer = std::make_unique<WalCheckpointer>(db, file);
  writes->UseJournal(file, EncodeWrite, DecodeWrite);
  persistent = true;
  // A file that can only be read is read through db, which was opened for it.
  if (!opened.readOnly) OpenReader(file);
}

PersistentStore::PersistentStore() : impl_(std::make_unique<Impl>()) {
  impl_->OpenMemory();
}

PersistentStore::PersistentStore(const fs::path& path) : impl_(std::make_unique<Impl>()) {
  impl_->path = path;
  // An absolute path is never taken by SQLite for ":memory:" or a "file:" URI.
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  impl_->OpenFile(error ? path : absolute);
}

PersistentStore::~PersistentStore() = default;

int PersistentStore::GetInt(std::string_view key, int defaultValue) const {
  const auto value = impl_->Read(key);
  const auto* number = std::get_if<std::int64_t>(&value);
  if (number == nullptr) return defaultValue;
  bool fits =
      *number >= std::numeric_limits<int>::min() && *number <= std::numeric_limits<int>::max();
  return fits ? static_cast<int>(*number) : defaultValue;
}

std::string PersistentStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto value = impl_->Read(key);
  auto* text = std::get_if<std::string>(&value);
  return text == nullptr ? std::string(defaultValue) : std::move(*text);
}

bool PersistentStore::HasKey(std::string_view key) const {
  return impl_->Has(key);
}

bool PersistentStore::SetInt(std::string_view key, int value) {
  return impl_->Add({PendingWrite::Kind::Set, std::string(key), std::int64_t{value}});
}

bool PersistentStore::SetString(std::string_view key, std::string_view value) {
  return impl_->Add({PendingWrite::Kind::Set, std::string(key), std::string(value)});
}

bool PersistentStore::DeleteKey(std::string_view key) {
  return impl_->Add({PendingWrite::Kind::Delete, std::string(key), std::int64_t{0}});
}

bool PersistentStore::DeleteAll() {
  return impl_->Add({PendingWrite::Kind::DeleteAll, {}, std::int64_t{0}});
}

bool PersistentStore::IsPersistent() const {
  return impl_->persistent;
}

const fs::path& PersistentStore::Path() const {
  return impl_->path;
}

PersistentStore::IntsRead PersistentStore::ReadInts(const fs::path& path) {
  return ReadBesideJournal<IntsRead>(
      path, [&] { return ReadIntsInFile(path); },
      [](IntsRead& result, const std::vector<std::string>& records) {
        for (const std::string& record : records) {
          if (std::optional<PendingWrite> write = DecodeWrite(record)) Apply(*write, result.values);
        }
      });
}

PersistentStore::IntsRead PersistentStore::ReadIntsInFile(const fs::path& path) {
  IntsRead result;
  StoreFile file = OpenStoreFileToRead(path, kFormat);
  if (!file.connection) {
    result.error = file.error;
    return result;
  }
  SqliteStatement rows(file.connection.Get(),
                       "SELECT key, value FROM kv WHERE typeof(value) = 'integer' ORDER BY key");
  while (rows.Ok() && rows.Step())
    result.values[std::string(rows.ColumnText(0))] = rows.ColumnInt(1);
  if (!rows.Ok() || !rows.Done()) {
    result.error = file.connection.ErrorMessage();
    result.values.clear();
    return result;
  }
  result.ok = true;
  return result;
}
