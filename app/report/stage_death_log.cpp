/*
 * Keeps one death count per stage in a key-value store and reads such a file back for the report.
 * Open, OpenStore, Add and Close share one process-wide store behind a mutex, while Read works on
 * the path it is given and touches neither.
 */
#include "app/report/stage_death_log.h"

#include <charconv>
#include <limits>
#include <mutex>

#include "engine/store/persistent_store.h"
#include "engine/store/store_on_first_use.h"

namespace {

constexpr std::string_view kPrefix = "Stage ";

std::string KeyOf(int stage) {
  return std::string(kPrefix) + std::to_string(stage);
}

// The reverse of KeyOf: "Stage 12" gives 12, while a key with more text after the number, such as
// "Stage 12x", is refused.
bool StageOf(const std::string& key, int& stage) {
  if (!key.starts_with(kPrefix)) return false;
  const char* first = key.data() + kPrefix.size();
  const char* last = key.data() + key.size();
  auto [end, error] = std::from_chars(first, last, stage);
  return error == std::errc() && end == last && first != last;
}

struct Current {
  std::mutex mutex;
  StoreOnFirstUse<PersistentStore> store;
};

Current& State() {
  static Current current;
  return current;
}

}  // namespace

void StageDeathLog::Open(const std::filesystem::path& dataDir) {
  Current& current = State();
  std::lock_guard lock(current.mutex);
  current.store = {};  // closed before the same file may be opened again
  current.store = StoreOnFirstUse<PersistentStore>(dataDir / FileName);
}

void StageDeathLog::OpenStore() {
  Current& current = State();
  std::lock_guard lock(current.mutex);
  current.store.Get();
}

void StageDeathLog::Close() {
  Current& current = State();
  std::lock_guard lock(current.mutex);
  current.store = {};
}

void StageDeathLog::Add(int stage) {
  Current& current = State();
  std::lock_guard lock(current.mutex);
  PersistentStore* store = current.store.Get();
  if (!store) return;
  const std::string key = KeyOf(stage);
  // The read and the write happen under one lock, so two threads adding at once cannot lose a
  // death.
  store->SetInt(key, store->GetInt(key, 0) + 1);
}

StageDeathLog::ReadResult StageDeathLog::Read(const std::filesystem::path& path) {
  ReadResult result;
  PersistentStore::IntsRead read = PersistentStore::ReadInts(path);
  if (!read.ok) {
    result.error = read.error;
    return result;
  }
  for (const auto& [key, count] : read.values) {
    int stage = 0;
    // Other keys, and counts below 1 or above the int maximum, are skipped without failing the
    // read, so the cast cannot overflow.
    if (StageOf(key, stage) && count > 0 && count <= std::numeric_limits<int>::max())
      result.deaths[stage] = static_cast<int>(count);
  }
  result.ok = true;
  return result;
}
