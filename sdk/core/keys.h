#pragma once
// The SDK's three vendor credentials. They are configuration supplied at run
// time, never part of the code: each comes from the environment variable of
// its own name, else from the keys file ($FISHFLING_KEYS_FILE, else
// assets/keys.json; assets/keys.example.json shows the form). A credential
// that is not configured is empty, and its name (never a value) is logged once.
//
// No credential is ever written to a log, the HUD or a store.
//
// Threads: loaded on first use; any thread may read afterwards.

#include <filesystem>
#include <string>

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
};

}  // namespace Brindlo
