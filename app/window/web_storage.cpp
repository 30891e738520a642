#include "app/window/web_storage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/store/store_changes.h"
#endif

namespace WebStorage {

bool WriteBackSchedule::Due(std::uint64_t changes, double nowSeconds) {
  if (!HasUnwritten(changes) || nowSeconds - lastBegin_ < kMinIntervalSeconds) return false;
  Begin(changes, nowSeconds);
  return true;
}

void WriteBackSchedule::Begin(std::uint64_t changes, double nowSeconds) {
  writtenChanges_ = changes;
  lastBegin_ = nowSeconds;
}

#ifdef __EMSCRIPTEN__
namespace {

WriteBackSchedule& Schedule() {
  static WriteBackSchedule schedule;
  return schedule;
}

double NowSeconds() {
  return emscripten_get_now() / 1000.0;
}

// The page's fishflingStorage (index.html) runs one write-back at a time
// (one asked for meanwhile follows it); IDBFS writes only changed files.
void StartWriteBack() {
  // clang-format off
  EM_ASM({
    if (globalThis.fishflingStorage) globalThis.fishflingStorage.syncNow();
  });
  // clang-format on
}

}  // namespace

void SyncSoon() {
  // Reading the page's clock is a call into JavaScript too: only after a change.
  const std::uint64_t changes = StoreChangeCount();
  if (Schedule().HasUnwritten(changes) && Schedule().Due(changes, NowSeconds())) StartWriteBack();
}

void SyncNow() {
  Schedule().Begin(StoreChangeCount(), NowSeconds());
  StartWriteBack();
}
#else
void SyncSoon() {}
void SyncNow() {}
#endif

}  // namespace WebStorage
