#include "sdk/core/keys.h"

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"

namespace Brindlo {

namespace {

constexpr const char* kNames[] = {"SOLVANY_MAX_KEY", "SOLVANY_SINGULAR_API_KEY",
                                  "SOLVANY_SINGULAR_SECRET_KEY"};

struct Loaded {
  std::string values[3];
};

std::filesystem::path KeysFile() {
  if (const char* named = std::getenv("FISHFLING_KEYS_FILE"); named && *named) return named;
  return Keys::DefaultKeysFile();
}

// The file's values; messages name the file and the key, never a value.
nlohmann::json ReadKeysFile(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return nlohmann::json::object();
  std::ifstream in(file);
  nlohmann::json data = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (data.is_discarded() || !data.is_object()) {
    Debug::LogError("keys: " + file.string() + " is not a JSON object; its keys are not used");
    return nlohmann::json::object();
  }
  return data;
}

Loaded Load() {
  Loaded loaded;
  const std::filesystem::path file = KeysFile();
  const nlohmann::json data = ReadKeysFile(file);
  for (int i = 0; i < 3; ++i) {
    if (const char* env = std::getenv(kNames[i]); env && *env) {
      loaded.values[i] = env;
    } else if (auto it = data.find(kNames[i]); it != data.end() && it->is_string()) {
      loaded.values[i] = it->get<std::string>();
    } else if (it != data.end()) {
      Debug::LogError(std::string("keys: ") + kNames[i] + " in " + file.string() +
                      " must be a string");
    }
    if (loaded.values[i].empty()) {
      Debug::LogWarning(std::string("keys: ") + kNames[i] + " is not configured (environment or " +
                        file.string() + ")");
    }
  }
  return loaded;
}

const Loaded& Values() {
  static const Loaded loaded = Load();
  return loaded;
}

}  // namespace

const std::string& Keys::SOLVANY_MAX_KEY() {
  return Values().values[0];
}
const std::string& Keys::SOLVANY_SINGULAR_API_KEY() {
  return Values().values[1];
}
const std::string& Keys::SOLVANY_SINGULAR_SECRET_KEY() {
  return Values().values[2];
}

std::filesystem::path Keys::DefaultKeysFile() {
  return std::filesystem::path(FISHFLING_ASSET_DIR) / "keys.json";
}

}  // namespace Brindlo
