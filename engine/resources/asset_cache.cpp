/*
 * Holds loaded assets in one process-wide map keyed by type and path, so one path can have a
 * separate asset for each type.
 */
#include "engine/resources/asset_cache.h"

#include <map>
#include <utility>

#include "engine/log/log.h"

namespace {

using Key = std::pair<std::type_index, std::string>;

// Built on the first call, so it is ready whatever the order of static initialisation.
std::map<Key, std::shared_ptr<void>>& Cache() {
  static std::map<Key, std::shared_ptr<void>> cache;
  return cache;
}

}  // namespace

std::shared_ptr<void> AssetCache::Find(std::type_index type, std::string_view path) {
  auto it = Cache().find({type, std::string(path)});
  return it == Cache().end() ? nullptr : it->second;
}

void AssetCache::Keep(std::type_index type, std::string_view path, std::shared_ptr<void> asset) {
  Cache()[{type, std::string(path)}] = std::move(asset);
}

int AssetCache::UnloadUnusedAssets() {
  // A use count of 1 is the map's own reference; another holder raises it and so keeps the entry.
  int dropped = static_cast<int>(
      std::erase_if(Cache(), [](const auto& entry) { return entry.second.use_count() == 1; }));
  Debug::Log("resources: unloaded " + std::to_string(dropped) + " unused assets");
  return dropped;
}

int AssetCache::Count() {
  return static_cast<int>(Cache().size());
}
