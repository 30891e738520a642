#include "sdk/core/resource_assets.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include <fmt/format.h>

#include "engine/log/log.h"

namespace {

std::filesystem::path& Root() {
  static std::filesystem::path root = std::filesystem::path(FISHFLING_ASSET_DIR) / "resources";
  return root;
}

std::vector<std::filesystem::path> JsonFilesUnder(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return files;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file(error) && it->path().extension() == ".json")
      files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

const std::filesystem::path& ResourcesRoot() {
  return Root();
}

void SetResourcesRoot(std::filesystem::path root) {
  Root() = std::move(root);
}

std::vector<ResourceAsset> LoadResourceAssets(std::string_view typeName, std::string_view path) {
  std::vector<ResourceAsset> assets;
  for (const std::filesystem::path& file : JsonFilesUnder(Root() / path)) {
    std::ifstream in(file);
    nlohmann::json data = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (data.is_discarded()) {
      Debug::LogError(fmt::format("resources: {} is not valid JSON, skipped", file.string()));
      continue;
    }
    if (data.is_object() && data.value("type", "") == typeName) {
      assets.push_back({file, std::move(data)});
    }
  }
  return assets;
}
