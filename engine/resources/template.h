#pragma once
// Templates: object trees that a scene file names under "templates" and does
// not build into the scene. Instantiate builds a fresh copy with all its
// components and field values. Inside a template a reference "./Bone0/Tail"
// starts at the template's root ("." is the root itself) and so points into
// the copy; any other path is absolute and resolves among the attached scenes.
// Main thread only.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

class GameObject;
class SceneAssets;

class Template {
 public:
  Template(std::string name, std::shared_ptr<SceneAssets> assets, const nlohmann::json* tree)
      : name_(std::move(name)), assets_(std::move(assets)), tree_(tree) {}

  /// The template's name in its file.
  const std::string& name() const { return name_; }
  /// The scene file the template was read from.
  const std::string& file() const;
  const nlohmann::json& tree() const { return *tree_; }
  const std::shared_ptr<SceneAssets>& assets() const { return assets_; }

 private:
  std::string name_;
  std::shared_ptr<SceneAssets> assets_;  // keeps tree_ and the file's assets alive
  const nlohmann::json* tree_;
};

/// Builds a copy of the template under parent (a root of the active scene
/// when null), activated as the template says: Awake and OnEnable run inside
/// this call. Returns null, with one error line and nothing built, when an
/// absolute reference of the template finds no object.
GameObject* Instantiate(const Template& original, GameObject* parent = nullptr);
