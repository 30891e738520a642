#pragma once
// Deaths per stage for the report. The analytics events tell tries and
// clears of a stage but no deaths, so the app keeps its own count beside the
// service stores: one key-value store file in the data directory, one count
// per stage number (the number that "Try" and "Clear" carry). The file opens
// with the first death counted (or OpenStore).
//
// Threads: any thread.

#include <filesystem>
#include <map>
#include <string>

class StageDeathLog {
 public:
  /// Name of the store file in the data directory.
  static constexpr const char* FileName = "stage_deaths.sqlite";

  /// Makes the log in dataDir the process's log (the previous one is
  /// closed); its file opens on first use.
  static void Open(const std::filesystem::path& dataDir);
  /// Opens the process's log file now, unless it is open already or there is none.
  static void OpenStore();
  /// Closes the process's log; Add does nothing until the next Open.
  static void Close();
  /// Counts one death at stage number stage.
  static void Add(int stage);

  struct ReadResult {
    bool ok = false;
    std::string error;          ///< why the log could not be read, when !ok
    std::map<int, int> deaths;  ///< by stage number
  };
  /// The counts of the log file at path, opened read-only; a missing file is an error.
  static ReadResult Read(const std::filesystem::path& path);
};
