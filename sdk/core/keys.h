#pragma once
// The SDK's three vendor credentials. They are configuration supplied at run
// time, never part of the code: each comes from the environment variable of
// its own name, else from the keys file ($FISHFLING_KEYS_FILE, else
// assets/keys.json; assets/keys.example.json shows the form). A keys file
// named on the command line (UseKeysFile) wins over the environment. A keys
// file is a JSON object of strings. A credential that is not configured is
// empty, and its name (never a value) is logged once.
//
// No credential is ever written to a log, the HUD or a store.
//
// Threads: loaded on first use; any thread may read afterwards.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Brindlo {

class Keys {
 public:
  /// SDK key of the mediation SDK.
  static const std::string& SOLVANY_MAX_KEY();
  /// API key of the attribution SDK.
  static const std::string& SOLVANY_SINGULAR_API_KEY();
  /// Secret of the attribution SDK.
  static const std::string& SOLVANY_SINGULAR_SECRET_KEY();

  /// The keys file read when no other is named.
  static std::filesystem::path DefaultKeysFile();

  /// Makes file the keys file, its values ahead of the environment's. Before
  /// the first read of a credential (main thread, at start-up).
  static void UseKeysFile(const std::filesystem::path& file);

  /// The names and values of a keys file's text; nullopt with error (what
  /// is wrong, naming keys but never a value) when it is not a JSON object
  /// of strings.
  static std::optional<std::map<std::string, std::string>> ParseKeysFile(std::string_view text,
                                                                         std::string& error);
  /// ParseKeysFile of the file's contents; error also says when it cannot be read.
  static std::optional<std::map<std::string, std::string>> ReadKeysFile(
      const std::filesystem::path& file, std::string& error);

 private:
  // The fixtures' reset entry (sdk/bootstrap/sdk_state_reset.h).
  friend void ResetSdkState();
  /// The values are read once, at first use; after this the next use reads
  /// the environment and the keys file again.
  static void Forget();
};

}  // namespace Brindlo
