/*
 * Forwards static calls to one process-wide PersistentStore, under the mutex that also guards its
 * replacement. WithStore takes the lock, and Store() then creates the store on demand, from the
 * pending path or in memory. Opening and closing change the same state under the same lock, so the
 * store cannot be swapped in the middle of a read or write.
 */
#include "engine/store/player_prefs.h"

#include <memory>
#include <mutex>

#include "engine/store/persistent_store.h"

namespace {

struct Current {
  std::mutex mutex;
  std::unique_ptr<PersistentStore> store;
  // Non-empty only while store is null: creating a store clears it, and setting it drops the store
  // first.
  std::filesystem::path pending;  // the file to open at the first use

  /// The current store: the pending file's, opened now, or a memory one when
  /// none was given. Call under mutex.
  PersistentStore& Store() {
    if (!store) {
      store = pending.empty() ? std::make_unique<PersistentStore>()
                              : std::make_unique<PersistentStore>(pending);
      pending.clear();
    }
    return *store;
  }
};

Current& State() {
  static Current* current = new Current();  // never destroyed: other threads may still call
  return *current;
}

// The mutex is not recursive and stays held while action runs, so an action that calls PlayerPrefs
// again would deadlock.
template <typename Action>
auto WithStore(Action action) {
  Current& current = State();
  std::lock_guard lock(current.mutex);
  return action(current.Store());
}

}  // namespace

void PlayerPrefs::Open(const std::filesystem::path& path) {
  Current& current = State();
  std::lock_guard lock(current.mutex);
  current.store.reset();  // closed before the same file may be opened again
  current.pending.clear();
  current.store = std::make_unique<PersistentStore>(path);
}

void PlayerPrefs::OpenOnFirstUse(const std::filesystem::path& path) {
  Current& current = State();
  std::lock_guard lock(current.mutex);
  current.store.reset();
  current.pending = path;
}

void PlayerPrefs::OpenPending() {
  Current& current = State();
  std::lock_guard lock(current.mutex);
  // Without the check for a pending path, Store() would create a memory store here.
  if (!current.store && !current.pending.empty()) current.Store();
}

void PlayerPrefs::Close() {
  Current& current = State();
  std::lock_guard lock(current.mutex);
  current.store.reset();
  // A path left here would make the next use open that file instead of an empty memory store.
  current.pending.clear();
}

bool PlayerPrefs::IsPersistent() {
  // This counts as a first use, so it opens a pending file before answering.
  return WithStore([](PersistentStore& store) { return store.IsPersistent(); });
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  return WithStore([&](PersistentStore& store) { return store.GetInt(key, defaultValue); });
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
  WithStore([&](PersistentStore& store) { store.SetInt(key, value); });
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return WithStore([&](PersistentStore& store) { return store.GetString(key, defaultValue); });
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  WithStore([&](PersistentStore& store) { store.SetString(key, value); });
}

bool PlayerPrefs::HasKey(std::string_view key) {
  return WithStore([&](PersistentStore& store) { return store.HasKey(key); });
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  WithStore([&](PersistentStore& store) { store.DeleteKey(key); });
}

void PlayerPrefs::DeleteAll() {
  WithStore([](PersistentStore& store) { store.DeleteAll(); });
}

void PlayerPrefs::Save() {
  WithStore([](PersistentStore& store) { store.Save(); });
}
