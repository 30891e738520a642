/*
 * Passes the SDK's asset requests on to the engine's resource loader, moving each raw file and its
 * data into the SDK's own record.
 */
#include "sdk/core/resource_assets.h"

#include "engine/resources/resources.h"

std::vector<ResourceAsset> LoadResourceAssets(std::string_view typeName, std::string_view path) {
  std::vector<ResourceAsset> assets;
  for (Resources::RawAsset& raw : Resources::RawAssets(typeName, path))
    assets.push_back({std::move(raw.file), std::move(raw.data)});
  return assets;
}

std::string ResourcesStamp() {
  return Resources::Stamp();
}

const std::filesystem::path& ResourcesRoot() {
  // One copy per thread; the next call on the same thread overwrites it.
  static thread_local std::filesystem::path root;
  root = Resources::Root();
  return root;
}

void SetResourcesRoot(std::filesystem::path root) {
  Resources::SetRoot(std::move(root));
}
