#pragma once
// The browser build keeps the data directory in the page's persistent
// storage (IndexedDB through emscripten's IDBFS, mounted by the page before
// the game starts). Writes land in memory first and are written back to the
// page's storage after a store file changed (at most twice a second), and at
// a pause and at exit. The page runs one write-back at a time.
// Main thread only. Native builds have no such step: the calls do nothing.

#include <cstdint>
#include <limits>

namespace WebStorage {

/// When a write-back is due: a store changed since the last one began, and
/// the last one began at least kMinIntervalSeconds ago.
class WriteBackSchedule {
 public:
  static constexpr double kMinIntervalSeconds = 0.5;

  /// True when a store changed since the last write-back began, given the
  /// store change count (StoreChangeCount).
  bool HasUnwritten(std::uint64_t changes) const { return changes != writtenChanges_; }
  /// True (and the write-back counted as begun) when one is due now, given
  /// the store change count and a clock in seconds.
  bool Due(std::uint64_t changes, double nowSeconds);
  /// Counts a write-back begun now whatever is due (at a pause, at exit).
  void Begin(std::uint64_t changes, double nowSeconds);

 private:
  std::uint64_t writtenChanges_ = 0;
  double lastBegin_ = -std::numeric_limits<double>::infinity();
};

/// Called every frame: starts a write-back when one is due.
void SyncSoon();
/// Starts a write-back now (pause, exit).
void SyncNow();

}  // namespace WebStorage
