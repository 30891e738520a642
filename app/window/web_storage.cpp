#include "app/window/web_storage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace WebStorage {

void SyncSoon() {
  // The page's fishflingStorage (index.html) writes back at most twice a
  // second and one write-back at a time; IDBFS writes only changed files.
  // clang-format off
  EM_ASM({
    if (globalThis.fishflingStorage) globalThis.fishflingStorage.syncIfChanged();
  });
  // clang-format on
}

}  // namespace WebStorage
#endif
