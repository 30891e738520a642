/*
 * Keeps a scene's list of owned roots: creating, finding, handing over and activating them.
 * TakeRoot and AddRoot pass ownership through a unique_ptr, so a root stays alive between two
 * scenes. Activation can run game code that changes the list.
 */
#include "engine/core/scene.h"

#include <algorithm>

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

GameObject& Scene::CreateRoot(std::string name) {
  auto root = std::unique_ptr<GameObject>(new GameObject(std::move(name), this));
  GameObject& ref = *root;
  roots_.push_back(std::move(root));
  // The root is already in the list here, so code run by its activation can find it or move it.
  ref.RefreshActive();
  return ref;
}

GameObject* Scene::Find(std::string_view path) const {
  std::string_view head = path.substr(0, path.find('/'));
  for (auto& root : roots_) {
    if (!root->IsAlive() || root->name != head) continue;
    if (head.size() == path.size()) return root.get();
    // Roots may share a name, so a failed search goes on to the next one. For "A/B/C" the head is
    // "A" and "B/C" is searched below it.
    if (GameObject* found = root->Find(path.substr(head.size() + 1))) return found;
  }
  return nullptr;
}

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject& root) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == &root; });
  if (it == roots_.end()) return nullptr;
  std::unique_ptr<GameObject> owned = std::move(*it);
  roots_.erase(it);
  return owned;
}

void Scene::AddRoot(std::unique_ptr<GameObject> root) {
  root->SetSceneRecursive(this);
  root->SetParentLink(nullptr);
  roots_.push_back(std::move(root));
}

void Scene::SetAttached(bool attached) {
  attached_ = attached;
  // Awake and OnEnable may move roots away (DontDestroyOnLoad) or add new
  // ones; walk the roots as they were.
  std::vector<Handle<GameObject>> roots;
  roots.reserve(roots_.size());
  for (auto& root : roots_) roots.emplace_back(root.get());
  // A handle reads empty if an earlier root's activation destroyed this one.
  for (Handle<GameObject>& root : roots)
    if (GameObject* g = root.Get()) g->RefreshActive();
}
