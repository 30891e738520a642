#pragma once
// Settings assets among the app's resources: JSON files under the resources
// folder (assets/resources/ by default), each naming its type in a "type"
// field. Loading by type and resource path, as the engine's resource loader
// does for settings assets.

#include <filesystem>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

/// One asset file and its contents.
struct ResourceAsset {
  std::filesystem::path file;
  nlohmann::json data;
};

/// Every asset of the type under resources/<path>, searched recursively, in
/// file-name order; an empty path searches all resources. Files that are not
/// valid JSON are skipped with an engine error line naming the file.
std::vector<ResourceAsset> LoadResourceAssets(std::string_view typeName, std::string_view path);

/// The resources folder: FISHFLING_ASSET_DIR/resources unless set here.
const std::filesystem::path& ResourcesRoot();
void SetResourcesRoot(std::filesystem::path root);
