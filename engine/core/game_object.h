#pragma once
// Scene objects: a tree with ordered children, a name, a tag, an active flag,
// a transform and components. The tree owns its children; a scene owns its
// roots. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_cast.h"
#include "engine/core/object.h"

class Component;
class Transform;
class Scene;

class GameObject : public Object {
 public:
  /// Creates an active object under parent, or as a root of the engine's
  /// active scene when parent is null.
  static GameObject& Create(std::string name, GameObject* parent = nullptr);

  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  bool CompareTag(std::string_view t) const { return tag == t; }

  bool activeSelf() const { return activeSelf_; }
  /// Active and every ancestor active (and the scene attached and built).
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() const { return *transform_; }
  Scene* scene() const { return scene_; }

  GameObject* parent() const { return parent_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  GameObject& Child(int index) const { return *children_.at(index); }
  /// Moves this object under parent (null: a root of its scene), at the end
  /// of the parent's children. worldPositionStays keeps the world pose.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  /// The descendant at a '/'-separated path of child names, or null.
  GameObject* Find(std::string_view path) const;
  /// The path of names from the scene root, '/'-separated.
  std::string Path() const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto made = std::make_unique<T>(std::forward<Args>(args)...);
    Component::NoteInheritedCalls(*made);
    return static_cast<T&>(AddComponent(std::move(made)));
  }
  Component& AddComponent(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = ComponentAs<T>(c.get()); t && c->IsAlive()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = ComponentAs<T>(c.get()); t && c->IsAlive()) out.push_back(t);
    return out;
  }
  /// This object's component or the first one found depth-first below it.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& child : children_)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  /// Objects built while this is set stay inactive in the hierarchy and get
  /// no lifecycle calls until FinishConstruction (used by the scene loader).
  void BeginConstruction() { constructing_ = true; }
  void FinishConstruction();

 private:
  friend class Scene;
  friend class Engine;
  friend class Transform;
  GameObject(std::string name, Scene* scene);
  bool ParentActive() const;
  void RefreshActive();
  void Activate();
  void Deactivate();
  void SetSceneRecursive(Scene* scene);
  /// Sets parent_ and the transform's copy of it.
  void SetParentLink(GameObject* parent);

  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Transform* transform_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool constructing_ = false;
  bool destroyQueued_ = false;
};

/// Destroys the object with its children at the end of the frame. It is
/// inactive and its handles read empty at once.
void Destroy(GameObject& object);
void Destroy(Component& component);
/// Keeps the object's root across scene changes.
void DontDestroyOnLoad(GameObject& object);

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
