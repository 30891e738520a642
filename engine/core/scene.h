#pragma once
// A scene: an ordered list of root objects. A scene can be built while
// detached from the engine (off the main thread, with no lifecycle calls) and
// attached later, which activates it on the main thread.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"

class Scene {
 public:
  explicit Scene(std::string name, int buildIndex = -1);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool attached() const { return attached_; }

  /// Creates a root object at the end of the root list.
  GameObject& CreateRoot(std::string name);
  int RootCount() const { return static_cast<int>(roots_.size()); }
  GameObject& Root(int index) const { return *roots_.at(index); }
  /// The object at a '/'-separated path of names from a root, or null.
  GameObject* Find(std::string_view path) const;

 private:
  friend class Engine;
  friend class GameObject;
  std::unique_ptr<GameObject> TakeRoot(GameObject& root);
  void AddRoot(std::unique_ptr<GameObject> root);
  void SetAttached(bool attached);

  std::string name_;
  int buildIndex_;
  bool attached_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
};
