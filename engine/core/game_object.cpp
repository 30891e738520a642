/*
 * Keeps the object tree and turns changes to it into component lifecycle calls. Each object owns
 * its components and children, while parent and scene are plain back pointers that must change
 * together with ownership. Creation, reparenting, SetActive and the end of construction all lead
 * to RefreshActive, which recomputes the effective active state and, only when it flips, runs
 * Activate or Deactivate down the subtree. Destruction is merely queued with the engine here.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/log/log.h"

// The Transform takes slot 0, so it is visited before any other component. Clearing isBehaviour_
// keeps Activate from registering it for per-frame calls or queuing a start.
GameObject::GameObject(std::string n, Scene* scene) : name(std::move(n)), scene_(scene) {
  auto t = std::make_unique<Transform>();
  t->gameObject_ = this;
  t->isBehaviour_ = false;
  transform_ = t.get();
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, GameObject* parent) {
  if (!parent) return Engine::Get().ActiveScene().CreateRoot(std::move(name));
  auto child = std::unique_ptr<GameObject>(new GameObject(std::move(name), parent->scene_));
  GameObject& ref = *child;
  child->SetParentLink(parent);
  parent->children_.push_back(std::move(child));
  // Must follow the linking: the active state is derived from parent_, and callbacks may already
  // look at the hierarchy.
  ref.RefreshActive();
  return ref;
}

bool GameObject::ParentActive() const {
  if (parent_) return parent_->activeInHierarchy_;
  return scene_ && scene_->attached() && !constructing_;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  if (active && !IsAlive()) return;  // a destroyed object stays inactive
  activeSelf_ = active;
  RefreshActive();
}

// Until this runs RefreshActive holds the object inactive, so parts added meanwhile get no Awake;
// they then wake together in one pass.
void GameObject::FinishConstruction() {
  constructing_ = false;
  RefreshActive();
}

void GameObject::RefreshActive() {
  bool now = activeSelf_ && IsAlive() && !constructing_ && ParentActive();
  if (now == activeInHierarchy_) return;
  // Stored before any callback runs, so a nested RefreshActive compares against the new state and
  // does not repeat this transition.
  activeInHierarchy_ = now;
  if (now)
    Activate();
  else
    Deactivate();
}

void GameObject::Activate() {
  Engine& engine = Engine::Get();
  // Callbacks may change this object's state; re-check before every call.
  for (std::size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
    // Loops go by index because a callback may add components and reallocate the vector; the
    // component itself stays put on the heap.
    Component& c = *components_[i];
    if (!c.IsAlive()) continue;
    if (!c.awoken_) {
      c.awoken_ = true;
      if (c.isBehaviour_) engine.RegisterBehaviour(c);
      c.Awake();
      if (!activeInHierarchy_ || !c.IsAlive()) continue;
    }
    if (c.enabled_ && !c.enableCalled_) {
      c.SetEnableCalled(true);
      c.OnEnable();
      if (!c.started_ && c.isBehaviour_) engine.QueueStart(c);
    }
  }
  for (std::size_t i = 0; i < children_.size() && activeInHierarchy_; ++i)
    children_[i]->RefreshActive();
}

void GameObject::Deactivate() {
  Engine& engine = Engine::Get();
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    // Pairs each OnDisable with an earlier OnEnable; a component that was disabled all along gets
    // neither.
    if (c.enableCalled_) {
      c.SetEnableCalled(false);
      c.OnDisable();
    }
    engine.StopAllRoutines(c);
  }
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive();
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component& ref = *component;
  ref.gameObject_ = this;
  components_.push_back(std::move(component));
  // On an inactive object the component just waits, and Activate wakes it later.
  if (activeInHierarchy_) {
    Engine& engine = Engine::Get();
    ref.awoken_ = true;
    engine.RegisterBehaviour(ref);
    ref.Awake();
    // Awake may have switched the object off, or off and on again, in which case Activate has
    // already enabled this component.
    if (activeInHierarchy_ && ref.enabled_ && ref.IsAlive() && !ref.enableCalled_) {
      ref.SetEnableCalled(true);
      ref.OnEnable();
      engine.QueueStart(ref);
    }
  }
  return ref;
}

void GameObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& child : children_) child->SetSceneRecursive(scene);
}

void GameObject::SetParentLink(GameObject* parent) {
  parent_ = parent;
  transform_->parent_ = parent ? parent->transform_ : nullptr;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Read before relinking, while the old parent chain still defines the world pose.
  Vec3 worldPos = transform_->position();
  Vec3 worldEuler = transform_->eulerAngles();
  Vec3 worldScale = transform_->lossyScale();

  std::unique_ptr<GameObject> self;
  if (parent_) {
    auto& siblings = parent_->children_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == this; });
    // Ownership moves out first; erasing a slot that still owned this object would delete it
    // mid-call.
    self = std::move(*it);
    siblings.erase(it);
  } else {
    self = scene_->TakeRoot(*this);
  }
  if (newParent) {
    SetSceneRecursive(newParent->scene_);
    SetParentLink(newParent);
    newParent->children_.push_back(std::move(self));
  } else {
    scene_->AddRoot(std::move(self));
  }
  if (worldPositionStays) {
    transform_->SetPosition(worldPos);
    transform_->SetEulerAngles(worldEuler);
    Vec3 parentScale = newParent ? newParent->transform().lossyScale() : Vec3{1, 1, 1};
    // World scale 6 under a parent scale of 2 gives local 3; under a parent scale of 0 the 6 is
    // kept, avoiding a division by zero.
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    transform_->SetLocalScale({div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y),
                               div(worldScale.z, parentScale.z)});
  }
  // A new parent moves the world pose even when the local values stay.
  transform_->ParentChanged();
  RefreshActive();
}

GameObject* GameObject::Find(std::string_view path) const {
  std::string_view head = path.substr(0, path.find('/'));
  for (auto& child : children_) {
    if (!child->IsAlive() || child->name != head) continue;
    if (head.size() == path.size()) return child.get();
    // A failed descent moves on to the next sibling of the same name. For "Panel/Row" the head is
    // 5 characters, so the rest starts at 6.
    if (GameObject* found = child->Find(path.substr(head.size() + 1))) return found;
  }
  return nullptr;
}

std::string GameObject::Path() const {
  return parent_ ? parent_->Path() + "/" + name : name;
}

void Destroy(GameObject& object) {
  if (Engine::Exists()) Engine::Get().QueueDestroy(object);
}

void Destroy(Component& component) {
  if (dynamic_cast<Transform*>(&component)) {
    Debug::LogWarning("core: a Transform cannot be destroyed; destroy its object instead");
    return;
  }
  if (Engine::Exists()) Engine::Get().QueueDestroy(component);
}

void DontDestroyOnLoad(GameObject& object) {
  Engine::Get().KeepAcrossScenes(object);
}
