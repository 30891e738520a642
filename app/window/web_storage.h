#pragma once
// The browser build keeps the data directory in the page's persistent
// storage (IndexedDB through emscripten's IDBFS, mounted by the page before
// the game starts). Writes land in memory first; SyncSoon writes them back,
// at most one write-back at a time, at most twice a second.
// Main thread only. Native builds have no such step.

namespace WebStorage {

/// Called every frame: starts a write-back when files changed since the last one.
void SyncSoon();

}  // namespace WebStorage
