#pragma once
// Settings assets among the app's resources, as the SDK reads them: the
// engine's resource loader (engine/resources/resources.h) by type and path.

#include <filesystem>
#include <string>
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

/// A stamp of the resources folder's files (Resources::Stamp): equal stamps
/// mean no asset changed in between.
std::string ResourcesStamp();

/// The engine's resources folder: FISHFLING_ASSET_DIR/resources unless set here.
const std::filesystem::path& ResourcesRoot();
void SetResourcesRoot(std::filesystem::path root);
