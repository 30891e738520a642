/*
 * Turns paths relative to the resources folder into paths on disk, and lists, reads and stamps the
 * JSON files there. RawAssets sends its path through CheckedPath, then JsonFilesUnder lists the
 * files and the ones whose type matches are returned; a file that cannot be read goes to
 * ReportUnreadable instead. The root and its resolved form are statics shared by all threads under
 * RootMutex, and SetRoot changes both under one lock.
 */
#include "engine/resources/resources.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <system_error>

#include "engine/log/escaped_text.h"
#include "engine/log/log.h"
#include "engine/resources/json_file.h"
#include "engine/resources/resource_bind_context.h"

namespace {

std::mutex& RootMutex() {
  static std::mutex mutex;
  return mutex;
}
std::filesystem::path& RootPath() {
  static std::filesystem::path root = std::filesystem::path(FISHFLING_ASSET_DIR) / "resources";
  return root;
}
/// RootPath with its links resolved, once worked out (empty until then). Under RootMutex.
std::filesystem::path& CanonicalRootPath() {
  static std::filesystem::path canonical;
  return canonical;
}

/// The root's canonical form, worked out on first use after SetRoot (empty
/// with ec set when it cannot be).
std::filesystem::path CanonicalRoot(std::error_code& ec) {
  // The lock is held while resolving, so SetRoot cannot slip in between reading the root and
  // storing its resolved form. RootPath is used because Root() would lock the same mutex again,
  // which std::mutex does not allow. A failure stores nothing, so the next call tries again.
  std::lock_guard lock(RootMutex());
  std::filesystem::path& canonical = CanonicalRootPath();
  if (canonical.empty()) {
    std::filesystem::path resolved = std::filesystem::weakly_canonical(RootPath(), ec);
    if (ec) return {};
    canonical = std::move(resolved);
  }
  return canonical;
}

/// True when a step of relative, below root, is a link (a path that stops
/// existing part-way has no link beyond).
bool HasLinkBelow(const std::filesystem::path& root, const std::filesystem::path& relative) {
  std::filesystem::path prefix = root;
  std::error_code ec;
  for (const auto& step : relative) {
    if (step.empty() || step == ".") continue;
    prefix /= step;
    // symlink_status looks at the link itself; status would follow it and never report one.
    const std::filesystem::file_status status = std::filesystem::symlink_status(prefix, ec);
    if (ec || !std::filesystem::exists(status)) return false;
    if (std::filesystem::is_symlink(status)) return true;
  }
  return false;
}

// Compares whole steps, not characters, so /a/res holds /a/res/x but not /a/resources. A folder
// counts as inside itself. The test is on the text of the paths alone, so both need their links
// resolved first.
bool IsInside(const std::filesystem::path& path, const std::filesystem::path& root) {
  auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return r == root.end();
}

std::vector<std::filesystem::path> JsonFilesUnder(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  // A path to a single file gives that file, whatever its extension.
  if (std::filesystem::is_regular_file(folder, error)) return {folder};
  if (!std::filesystem::is_directory(folder, error)) return files;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file(error) && it->path().extension() == ".json")
      files.push_back(it->path());
  }
  // Directory iteration has no set order; sorting makes load order and stamps repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

// Settings assets hold values only: no object references, no named assets.
class SettingsContext : public ResourceBindContext {
 public:
  GameObject* ResolveObject(std::string_view, std::string& error) override {
    error = "settings assets cannot refer to scene objects";
    return nullptr;
  }

 protected:
  std::shared_ptr<void> AssetOfType(std::type_index, std::string_view,
                                    std::string& error) override {
    error = "settings assets cannot refer to scene assets";
    return nullptr;
  }
};

}  // namespace

void Resources::SetRoot(std::filesystem::path dir) {
  std::lock_guard lock(RootMutex());
  RootPath() = std::move(dir);
  CanonicalRootPath().clear();
}

std::filesystem::path Resources::Root() {
  std::lock_guard lock(RootMutex());
  return RootPath();
}

bool Resources::CheckedPath(std::string_view path, std::filesystem::path& out, std::string& error) {
  std::filesystem::path relative(path);
  // On Windows "C:fish.png" has a root name and "\fish.png" a root directory though neither is
  // absolute, and either could make the / below drop part or all of root.
  if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) {
    error = "resource path \"" + std::string(path) + "\" is absolute";
    return false;
  }
  for (const auto& step : relative) {
    // Refused wherever it stands, so "a/../b" fails although it stays inside.
    if (step == "..") {
      error = "resource path \"" + std::string(path) + "\" leaves the resources folder";
      return false;
    }
  }
  const std::filesystem::path root = Root();
  // An empty path gives the folder itself, which is how FindAll searches everything.
  std::filesystem::path full = root / relative;
  // A link inside the folder must not lead out of it either. Without "..",
  // only a link below the root can: the root's own links are resolved once,
  // and only for a path that has such a link.
  if (HasLinkBelow(root, relative)) {
    std::error_code ec;
    const std::filesystem::path realRoot = CanonicalRoot(ec);
    const std::filesystem::path realFull =
        ec ? std::filesystem::path() : std::filesystem::weakly_canonical(full, ec);
    if (!ec && !IsInside(realFull, realRoot)) {
      error = "resource path \"" + std::string(path) + "\" leaves the resources folder";
      return false;
    }
  }
  out = full;
  return true;
}

std::vector<Resources::RawAsset> Resources::RawAssets(std::string_view typeName,
                                                      std::string_view path) {
  std::vector<RawAsset> assets;
  std::filesystem::path folder;
  std::string error;
  if (!CheckedPath(path, folder, error)) {
    Debug::LogError("resources: " + error);
    return assets;
  }
  for (const std::filesystem::path& file : JsonFilesUnder(folder)) {
    std::string why;
    std::optional<nlohmann::json> parsed = JsonFile::Read(file, why);
    if (!parsed) {
      ReportUnreadable(file, why);
      continue;
    }
    nlohmann::json data = std::move(*parsed);
    // A file that parses but holds no object, say an array, is passed over without a message.
    if (!data.is_object()) continue;
    auto type = data.find("type");
    // With an empty typeName an object needs no type at all; otherwise a missing or non-string
    // type counts as no match.
    if (!typeName.empty() && (type == data.end() || !type->is_string() || *type != typeName))
      continue;
    assets.push_back({file, std::move(data)});
  }
  return assets;
}

std::string Resources::Stamp() {
  std::string stamp;
  std::error_code error;
  for (const std::filesystem::path& file : JsonFilesUnder(Root())) {
    // If a file vanishes after the listing, these overloads throw nothing and return the largest
    // size and the earliest time.
    const auto size = std::filesystem::file_size(file, error);
    const auto time = std::filesystem::last_write_time(file, error);
    stamp += file.string() + '\n' + std::to_string(size) + ' ' +
             std::to_string(static_cast<long long>(time.time_since_epoch().count())) + '\n';
  }
  return stamp;
}

bool Resources::BindSettingsFields(const FieldBinder& binder, const FieldTarget& target,
                                   const nlohmann::json& fields, std::string& error) {
  SettingsContext ctx;
  return BindFields(binder, target, fields, ctx, error);
}

void Resources::ReportUnreadable(const std::filesystem::path& file, const std::string& error) {
  // Lookups may read the same broken file again and again (the SDK's
  // settings search does, on every use): one line for each version of it.
  static std::mutex mutex;
  static std::set<std::string> reported;
  std::error_code ec;
  // The error is part of the key, so the same file with another message is logged again.
  const std::string version =
      file.string() + '\n' + std::to_string(std::filesystem::file_size(file, ec)) + ' ' +
      std::to_string(static_cast<long long>(
          std::filesystem::last_write_time(file, ec).time_since_epoch().count())) +
      '\n' + error;
  {
    std::lock_guard lock(mutex);
    if (!reported.insert(version).second) return;
  }
  Debug::LogError("resources: " + EscapedText(file.string()) + ": " + EscapedText(error) +
                  "; skipped");
}

std::string Resources::UnqualifiedName(std::type_index type) {
  std::string name = SettingsContext().TypeName(type);
  // For a::b::C the last "::" is found and +2 skips it, leaving C; a name without one is kept.
  if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
  return name;
}
