/*
 * Resolves three credentials and caches them for the accessors. The first accessor call runs
 * Values, which under the cache's mutex has Load pick the keys file, parse it and choose between
 * file and environment for each name. Later calls return references into the same cache until
 * Forget asks for a new read. A path given to UseKeysFile changes both which file is read and
 * which source wins, so it must be set before that first call.
 */
#include "sdk/core/keys.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include <mutex>

#include "engine/log/escaped_text.h"
#include "engine/log/log.h"
#include "engine/resources/json_file.h"

namespace Brindlo {

namespace {

// The order is shared with Loaded::values and the indexes 0 to 2 in the accessors, so reordering
// means changing all three. Each name is both the environment variable and the JSON key.
constexpr const char* kNames[] = {"SOLVANY_MAX_KEY", "SOLVANY_SINGULAR_API_KEY",
                                  "SOLVANY_SINGULAR_SECRET_KEY"};

struct Loaded {
  std::string values[3];
};

std::filesystem::path& CommandLineFile() {
  static std::filesystem::path file;
  return file;
}

std::filesystem::path KeysFile() {
  if (!CommandLineFile().empty()) return CommandLineFile();
  if (const char* named = std::getenv("FISHFLING_KEYS_FILE"); named && *named) return named;
  return Keys::DefaultKeysFile();
}

// The file's values; an absent default file holds none. Messages name the
// file and the key, never a value.
std::map<std::string, std::string> FileValues(const std::filesystem::path& file) {
  std::error_code error;
  // The error_code form of exists gives false on failure instead of throwing. A file named on the
  // command line skips this test, so its absence is reported by the read below.
  if (CommandLineFile().empty() && !std::filesystem::exists(file, error)) return {};
  std::string why;
  auto values = Keys::ReadKeysFile(file, why);
  if (!values) {
    Debug::LogError("keys: " + EscapedText(file.string()) + ": " + why + "; its keys are not used");
    return {};
  }
  return *values;
}

Loaded Load() {
  Loaded loaded;
  const std::filesystem::path file = KeysFile();
  const std::map<std::string, std::string> values = FileValues(file);
  const bool fileFirst = !CommandLineFile().empty();
  for (int i = 0; i < 3; ++i) {
    const char* env = std::getenv(kNames[i]);
    auto it = values.find(kNames[i]);
    const bool inFile = it != values.end() && !it->second.empty();
    // An empty text counts as not set in either source. With "A" in the environment and "B" in the
    // file the result is "A", or "B" when the file came from the command line.
    if (inFile && (fileFirst || !env || !*env))
      loaded.values[i] = it->second;
    else if (env && *env)
      loaded.values[i] = env;
    if (loaded.values[i].empty()) {
      Debug::LogWarning(std::string("keys: ") + kNames[i] + " is not configured (environment or " +
                        EscapedText(file.string()) + ")");
    }
  }
  return loaded;
}

struct Cache {
  std::mutex mutex;
  bool read = false;
  Loaded loaded;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

// Read at first use; a later read fills the same strings, so references
// handed out stay valid.
const Loaded& Values() {
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  if (!cache.read) {
    Loaded fresh = Load();
    // Assigns into the existing strings instead of replacing the cache, which keeps their
    // addresses.
    for (int i = 0; i < 3; ++i) cache.loaded.values[i] = std::move(fresh.values[i]);
    cache.read = true;
  }
  return cache.loaded;
}

}  // namespace

// The old texts stay in place, so references already handed out show them until the next read
// overwrites them.
void Keys::Forget() {
  Cache& cache = TheCache();
  std::lock_guard lock(cache.mutex);
  cache.read = false;
}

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

void Keys::UseKeysFile(const std::filesystem::path& file) {
  CommandLineFile() = file;
}

std::optional<std::map<std::string, std::string>> Keys::ParseKeysFile(std::string_view text,
                                                                      std::string& error) {
  // Parser messages quote the text they stopped at: a secret could be in it.
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    error = "empty";
    return std::nullopt;
  }
  std::string why;
  std::optional<nlohmann::json> data = JsonFile::Parse(text, why);
  if (!data) {
    // Only the fixed prefix is kept, which drops any quoted text after it; other messages pass
    // unchanged.
    error = why.rfind("not valid JSON", 0) == 0 ? "not valid JSON" : why;
    return std::nullopt;
  }
  if (!data->is_object()) {
    error = "must be a JSON object of strings";
    return std::nullopt;
  }
  std::map<std::string, std::string> values;
  for (const auto& [name, value] : data->items()) {
    if (!value.is_string()) {
      error = "must be a JSON object of strings: \"" + EscapedText(name, 64) + "\" is not a string";
      return std::nullopt;
    }
    values[name] = value.get<std::string>();
  }
  return values;
}

std::optional<std::map<std::string, std::string>> Keys::ReadKeysFile(
    const std::filesystem::path& file, std::string& error) {
  // A keys file holds three short lines; a megabyte is plenty.
  std::optional<std::string> text = JsonFile::ReadText(file, error, std::size_t{1} << 20);
  if (!text) return std::nullopt;
  return ParseKeysFile(*text, error);
}

}  // namespace Brindlo
