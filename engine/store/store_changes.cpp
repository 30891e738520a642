#include "engine/store/store_changes.h"

#include <atomic>

namespace {

std::atomic<std::uint64_t> commits{0};

// SQLite calls it for transactions that wrote, not for reads; 0 lets the
// commit go ahead.
int OnCommit(void*) {
  commits.fetch_add(1, std::memory_order_relaxed);
  return 0;
}

}  // namespace

std::uint64_t StoreChangeCount() {
  return commits.load(std::memory_order_relaxed);
}

void CountStoreChanges(sqlite3* db) {
  sqlite3_commit_hook(db, &OnCommit, nullptr);
}
