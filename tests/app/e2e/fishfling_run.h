#pragma once
// Runs the real fishfling executable as a child process for end-to-end tests
// and reads back what it left: its output, its log lines and the stores of
// its data directory.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

/// What one run of the executable printed.
struct FishflingRun {
  int exitCode = -1;  ///< -1 when it did not exit normally
  std::string out;    ///< stdout
  std::string err;    ///< stderr: the engine log, the SDK's lines among it
};

using EnvironmentVariables = std::vector<std::pair<std::string, std::string>>;

/// An empty folder for one run, under the build tree: <build>/e2e/<name>.
std::filesystem::path FreshRunDir(const std::string& name);

/// Runs fishfling with args in runDir (stdout.txt and stderr.txt are kept
/// there). The child gets this process's environment without any credential
/// or keys-file variable, plus env.
FishflingRun RunFishfling(const std::filesystem::path& runDir, const std::vector<std::string>& args,
                          const EnvironmentVariables& env = {});

/// RunFishfling with another copy of the executable.
FishflingRun RunFishflingAt(const std::filesystem::path& exe, const std::filesystem::path& runDir,
                            const std::vector<std::string>& args,
                            const EnvironmentVariables& env = {});

/// RunFishfling with stdout on a pipe: sends signal once a line that starts
/// with sendAfter has come, and reads on to the end (a full pipe would hold
/// the run up). out holds what was printed, before the signal and after.
FishflingRun RunFishflingSignalled(const std::filesystem::path& runDir,
                                   const std::vector<std::string>& args,
                                   const std::string& sendAfter, int signal);

/// The data directory that runs in runDir use.
std::filesystem::path DataDir(const std::filesystem::path& runDir);

/// `--headless --seed 1 --data-dir <runDir>/data` followed by more.
std::vector<std::string> HeadlessArgs(const std::filesystem::path& runDir,
                                      const std::vector<std::string>& more);

/// The whole-line SDK messages ("[SOLVANY]..."), in order; lines of
/// multi-line messages after their first are left out.
std::vector<std::string> SdkLines(const std::string& log);

/// How often line occurs as a whole line in log.
int CountLines(const std::string& log, const std::string& line);

/// A JSON file of the game's assets, e.g. "vendors/default.json".
nlohmann::json ReadAsset(const std::string& relativePath);
