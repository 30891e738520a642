#pragma once
// Opening the SQLite file of a store: the one way every store of the program
// (the key-value store, the analytics and attribution stand-ins' stores)
// opens its file.
//
// A store file is checked before anything in it changes: only reads run until
// its header (application id, schema version) and its exact schema show it is
// a store of this kind, or it is an empty database that then becomes one. A
// file that is not (garbage, another program's database, another kind of
// store, a damaged store) is moved aside with every byte it had and one log
// line, and a fresh store starts at its path. Only then is the file switched
// to WAL with synchronous=NORMAL: a commit is in the log before it returns, so
// it survives a crash or a kill of the process; only a power cut may drop the
// last commits, never tear one.
//
// Threads: any thread; the connection returned is then used by one thread at
// a time.

#include <filesystem>
#include <string>

#include "engine/store/sqlite_connection.h"

/// What marks a file as one kind of store, and how an empty one is made.
struct StoreFormat {
  /// Starts the store's log lines ("store", "analytics").
  const char* source;
  /// Why a database of another kind is refused ("not an analytics store").
  const char* notThisStore;
  /// PRAGMA application_id of the store's files.
  int applicationId;
  /// PRAGMA user_version of the current schema.
  int schemaVersion;
  /// Creates the tables in an empty file; also the schema a file must have exactly.
  const char* schema;
};

/// An opened store file, or why it could not be used.
struct StoreFile {
  SqliteConnection connection;  ///< empty when the store cannot be used
  std::string error;            ///< why, when empty (the caller logs it)
  /// The file is a store that can only be read (a read-only folder or file):
  /// the connection reads it, and writes fail until it can be written.
  bool readOnly = false;
};

/// Opens or creates the store at path (and its parent folders), as the
/// overview says. Logs one warning when a file was moved aside. A store that
/// cannot be written is opened to be read (readOnly).
StoreFile OpenStoreFile(const std::filesystem::path& path, const StoreFormat& format);

/// Opens the store at path read-only, for a reader beside the writer: checks
/// the header only and changes nothing. A missing file is an error.
StoreFile OpenStoreFileToRead(const std::filesystem::path& path, const StoreFormat& format);
