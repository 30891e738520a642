#pragma once
// Moving a store file that cannot be used out of the way, so that a fresh
// store can start at its path without overwriting or deleting anything.

#include <filesystem>
#include <string>
#include <string_view>

/// Where a broken store file went, or why it could not be moved.
struct MoveAsideResult {
  bool moved = false;
  std::filesystem::path movedTo;  ///< new path of the main file when moved
  std::string error;              ///< reason when not moved
};

/// Renames path to "<name>.<mark>-<UTC time>" (adding "-2", "-3", ... when
/// that name is taken; an existing file is never replaced). SQLite's "-wal"
/// and "-shm" companions, when present, move with it, so that a fresh store at
/// path cannot pick up the old file's log.
MoveAsideResult MoveBrokenStoreAside(const std::filesystem::path& path,
                                     std::string_view mark = "broken");
