#pragma once
// Resource assets loaded once and shared: Load returns the same object to
// every caller until UnloadUnusedAssets drops the ones nobody holds any more
// (the next Load then reads the file again). Changes made to a loaded asset
// are seen by every holder and never written back.
//
//   auto list = AssetCache::Load<CPVideoList>("VideoList");
//
// Threads: main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/resources/resources.h"

class AssetCache {
 public:
  /// The first asset of type T under resources/<path>, or null when there is none.
  template <class T>
  static std::shared_ptr<T> Load(std::string_view path) {
    if (auto cached = Find(typeid(T), path)) return std::static_pointer_cast<T>(cached);
    auto all = Resources::LoadAll<T>(path);
    if (all.empty()) return nullptr;
    Keep(typeid(T), path, all.front());
    return all.front();
  }

  /// Drops every cached asset that only the cache holds; returns how many.
  static int UnloadUnusedAssets();
  /// Assets cached now.
  static int Count();

 private:
  static std::shared_ptr<void> Find(std::type_index type, std::string_view path);
  static void Keep(std::type_index type, std::string_view path, std::shared_ptr<void> asset);
};
