#pragma once
// Builds object trees from their scene-file description in two passes: first
// every object with its components (field values untouched), then the fields
// of every component, so that references by path find any object of the tree
// or scene. Used by the scene loader and by Instantiate. The loader's use
// runs off the engine (a detached scene), possibly on the loading thread.
//
// An object:  { "name": "Goal", "tag": "Goal", "active": true,
//               "transform": { "position": [x, y(, z)], "rotation": z | [x, y, z],
//                              "scale": s | [x, y(, z)] },
//               "components": [ { "type": "RigidBody", "enabled": true,
//                                 "fields": { "mass": 2 } } ],
//               "children": [ ...objects ] }

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/resources/resource_bind_context.h"
#include "engine/resources/scene_assets.h"

class Scene;
class GameObject;
class Component;

class ObjectBuilder : public ResourceBindContext {
 public:
  explicit ObjectBuilder(std::shared_ptr<SceneAssets> assets) : assets_(std::move(assets)) {}

  /// Absolute paths resolve among this scene's roots (while it is built);
  /// without one, among the engine's attached scenes.
  void SetPathScene(const Scene* scene) { pathScene_ = scene; }
  /// Once stop is set, Create gives up at the next object (error "stopped").
  void SetStop(const std::atomic<bool>* stop) { stop_ = stop; }

  /// Pass one: creates the tree described by desc under parent, or as a root of scene
  /// when parent is null. where names it in messages ("Stages/Stage0",
  /// "templates/Fish"). holdInactive leaves the root inactive (its own flag
  /// is then returned by rootActive()) so nothing under it wakes while built.
  /// Null with error() set when the description is wrong.
  /// defaultName names a root whose description has none (a template's key).
  GameObject* Create(const nlohmann::json& desc, Scene* scene, GameObject* parent,
                     const std::string& where, bool holdInactive = false,
                     std::string_view defaultName = {});
  /// Treats the last created tree's root as "." of relative paths.
  void UseAsTemplateRoot(GameObject* root) { templateRoot_ = root; }
  /// Pass two: binds the fields of every component created so far.
  bool BindAll();

  bool rootActive() const { return rootActive_; }
  /// "where: what" of the first fault.
  const std::string& error() const { return error_; }

  GameObject* ResolveObject(std::string_view path, std::string& error) override;
  std::string TypeName(std::type_index type) const override;

 protected:
  std::shared_ptr<void> AssetOfType(std::type_index type, std::string_view name,
                                    std::string& error) override;

 private:
  struct Pending {
    Component* component;
    const ComponentRegistry::Entry* entry;
    const nlohmann::json* fields;
    std::string where;
  };
  GameObject* CreateObject(const nlohmann::json& desc, Scene* scene, GameObject* parent,
                           const std::string& where, bool isRoot, bool holdInactive,
                           std::string_view defaultName);
  bool ReadTransform(const nlohmann::json& desc, GameObject& object, const std::string& where);
  bool AddComponents(const nlohmann::json& list, GameObject& object, const std::string& where);
  bool Fail(const std::string& where, const std::string& what);

  std::shared_ptr<SceneAssets> assets_;
  const Scene* pathScene_ = nullptr;
  const std::atomic<bool>* stop_ = nullptr;
  GameObject* templateRoot_ = nullptr;
  std::vector<Pending> pending_;
  bool rootActive_ = true;
  std::string error_;
};
