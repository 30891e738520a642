#pragma once
// A count of the commits that the store files of this process have taken,
// for a front end that copies the data directory elsewhere after it changed
// (the browser build writes it back to the page's persistent storage).
// Memory stores are not counted: nothing of theirs is in a file.
//
// Threads: any thread.

#include <sqlite3.h>

#include <cstdint>

/// Commits that wrote to any store file since the process started.
std::uint64_t StoreChangeCount();

/// Counts every commit of db from now on. SqliteConnection::Open calls it for
/// each connection to a file.
void CountStoreChanges(sqlite3* db);
