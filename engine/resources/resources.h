#pragma once
// Settings assets among the game's resources: JSON files under the resources
// folder (FISHFLING_ASSET_DIR "/resources" unless SetRoot says otherwise),
// each naming its type in a "type" field, e.g.
//
//   { "type": "SolvanySettings", "logLevel": "Warning", ... }
//
// A type T is found by its name: T::ResourceType when it declares one, else
// its class name without namespace. T is read by `static void FromJson(const
// nlohmann::json&, T&)` (which may throw nlohmann::json::exception) when it
// has one, else through its `static void Fields(FieldBinder&)`.
//
// Resource paths are relative to the resources folder; an absolute path or
// one that leaves the folder is refused. Any thread may load; SetRoot before
// loading starts.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/fields/bind_context.h"
#include "engine/fields/field_binder.h"

class Resources {
 public:
  static void SetRoot(std::filesystem::path dir);
  static std::filesystem::path Root();

  /// The file or folder at path inside the resources folder. False with
  /// error set for an absolute path, a ".." step or a link leading out.
  static bool CheckedPath(std::string_view path, std::filesystem::path& out, std::string& error);

  /// Every asset of type T under resources/<path> (searched recursively, in
  /// file-name order). Files that cannot be read are skipped with an error line,
  /// once for each version of the file.
  template <class T>
  static std::vector<std::shared_ptr<T>> LoadAll(std::string_view path) {
    std::vector<std::shared_ptr<T>> out;
    for (const RawAsset& raw : RawAssets(TypeNameOf<T>(), path)) {
      auto asset = std::make_shared<T>();
      std::string error;
      if (Read<T>(raw.data, *asset, error))
        out.push_back(std::move(asset));
      else
        ReportUnreadable(raw.file, error);
    }
    return out;
  }

  /// Every asset of type T anywhere under the resources folder.
  template <class T>
  static std::vector<std::shared_ptr<T>> FindAll() {
    return LoadAll<T>("");
  }

  /// The name, size and modification time of every JSON file under the
  /// resources folder: equal stamps mean nothing there changed in between.
  static std::string Stamp();

  /// One asset file and its contents.
  struct RawAsset {
    std::filesystem::path file;
    nlohmann::json data;
  };
  /// The JSON of every file of a type under path (type "" matches all files).
  static std::vector<RawAsset> RawAssets(std::string_view typeName, std::string_view path);

  template <class T>
  static std::string TypeNameOf() {
    if constexpr (requires { T::ResourceType; })
      return std::string(T::ResourceType);
    else
      return UnqualifiedName(typeid(T));
  }

 private:
  template <class T>
  static bool Read(const nlohmann::json& data, T& asset, std::string& error) {
    if constexpr (requires { T::FromJson(data, asset); }) {
      try {
        T::FromJson(data, asset);
        return true;
      } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return false;
      }
    } else {
      FieldBinder binder;
      T::Fields(binder);
      nlohmann::json fields = data;
      fields.erase("type");
      return BindSettingsFields(binder, {nullptr, &asset, typeid(T)}, fields, error);
    }
  }
  static bool BindSettingsFields(const FieldBinder& binder, const FieldTarget& target,
                                 const nlohmann::json& fields, std::string& error);
  static void ReportUnreadable(const std::filesystem::path& file, const std::string& error);
  static std::string UnqualifiedName(std::type_index type);
};
