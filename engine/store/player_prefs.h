#pragma once
// The process-wide persistent store that game and SDK code use. Until the app
// opens a file with Open (or OpenOnFirstUse), the values live in a memory
// store, so code and tests run without files. Safe to call from any thread:
// every call holds one lock.

#include <filesystem>
#include <string>
#include <string_view>

class PlayerPrefs {
 public:
  /// Makes the store file at path the current store (see PersistentStore for
  /// what happens to a file that is not a store). The previous store is closed.
  static void Open(const std::filesystem::path& path);
  /// Open, but the file opens at the store's first use (or OpenPending): a
  /// run that never reads or writes its progress leaves the file as it was.
  static void OpenOnFirstUse(const std::filesystem::path& path);
  /// Opens the file given to OpenOnFirstUse now, unless it is open already.
  static void OpenPending();
  /// Closes the current store; an empty memory store takes its place.
  static void Close();
  /// False while the current store lives in memory only.
  static bool IsPersistent();

  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  /// Nothing to flush: every write is committed, or kept and retried while the file is locked.
  static void Save();
};
