#pragma once
// A store whose file opens when it is first needed rather than when its
// owner is configured: a run that never reads or writes it (a refused replay,
// a run that ends after its first frame) leaves the file as it found it and
// pays nothing for it. A file that turns out not to be a store is still moved
// aside before anything is written to its path: at that first open.
//
// Store is any store type made from its file's path (PersistentStore, the
// service stores); it reports a file it cannot use itself, and is made once
// per configuration however that went.
//
// Threads: none of its own; the owner guards it with the lock that guards
// the store.

#include <filesystem>
#include <memory>
#include <utility>

template <typename Store>
class StoreOnFirstUse {
 public:
  StoreOnFirstUse() = default;
  /// The store at path, opened on first use; an empty path keeps no store.
  explicit StoreOnFirstUse(std::filesystem::path path) : path_(std::move(path)) {}

  /// The store, opened now when this is its first use; null without a path.
  Store* Get() {
    if (!store_ && !path_.empty()) store_ = std::make_unique<Store>(path_);
    return store_.get();
  }
  /// The store if it has been opened, else null (opens nothing).
  Store* IfOpened() const { return store_.get(); }
  /// True when there is a file to open (it may not be open yet).
  bool HasPath() const { return !path_.empty(); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::unique_ptr<Store> store_;
};
