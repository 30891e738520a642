/*
 * Turns a JSON description into live objects, then fills in the fields of their components.
 * CreateObject checks the keys, name, active flag and tag before it makes the object, then applies
 * the transform, queues each component in pending_ and recurses into the children. BindAll later
 * works through that queue and passes this builder to BindFields as the context for resolving
 * object paths, type names and assets. A fault at any depth is recorded by Fail and passed up as
 * null or false, which ends the pass.
 */
#include "engine/resources/object_builder.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/resources/template.h"

namespace {

bool IsOneOf(std::string_view key, std::initializer_list<std::string_view> keys) {
  for (std::string_view k : keys)
    if (k == key) return true;
  return false;
}

// The single child called name among candidates; null with error when there
// is none or more than one.
template <class List>
GameObject* Unique(const List& candidates, std::string_view name, std::string_view path,
                   std::string& error) {
  // Counting goes on past the first match so that the message can tell how many live objects share
  // the name.
  GameObject* found = nullptr;
  int count = 0;
  for (GameObject* c : candidates) {
    if (c->IsAlive() && c->name == name) {
      found = found ? found : c;
      ++count;
    }
  }
  if (count == 0) error = "no object at \"" + std::string(path) + "\"";
  if (count > 1)
    error =
        "path \"" + std::string(path) + "\" is ambiguous (" + std::to_string(count) + " objects)";
  return count == 1 ? found : nullptr;
}

std::vector<GameObject*> Children(const GameObject& o) {
  std::vector<GameObject*> out;
  for (int i = 0; i < o.ChildCount(); ++i) out.push_back(&o.Child(i));
  return out;
}

// Walks '/'-separated names from the candidates given for the first step.
GameObject* Walk(std::vector<GameObject*> level, std::string_view rest, std::string_view path,
                 std::string& error) {
  GameObject* at = nullptr;
  while (true) {
    // "Stages/Stage0" finds "Stages" among the candidates, then "Stage0" among its children. An
    // empty step, as in "A//B" or after the slash of "A/", is malformed.
    std::size_t slash = rest.find('/');
    std::string_view name = rest.substr(0, slash);
    if (name.empty()) {
      error = "malformed path \"" + std::string(path) + "\"";
      return nullptr;
    }
    at = Unique(level, name, path, error);
    if (!at || slash == std::string_view::npos) return at;
    rest = rest.substr(slash + 1);
    level = Children(*at);
  }
}

// Scales multiply down the tree: a bound per object keeps a body's world
// size, its area and inertia, within what the physics can compute.
constexpr float kMaxScale = 1000;

bool ScaleInRange(const Vec3& scale, std::string& error) {
  // The magnitude is bounded, so negative scales are allowed: -1000 passes and -1000.5 fails.
  for (float s : {scale.x, scale.y, scale.z}) {
    if (std::fabs(s) > kMaxScale) {
      error = "scale " + std::to_string(s) + " out of range (-1000 to 1000)";
      return false;
    }
  }
  return true;
}

}  // namespace

// Keeps the first fault and ignores later ones. It returns false so that a bool method can report
// and leave in one statement. Nothing clears error_, so a builder that has failed keeps its first
// message even if it is used again.
bool ObjectBuilder::Fail(const std::string& where, const std::string& what) {
  if (error_.empty()) error_ = where.empty() ? what : where + ": " + what;
  return false;
}

GameObject* ObjectBuilder::Create(const nlohmann::json& desc, Scene* scene, GameObject* parent,
                                  const std::string& where, bool holdInactive,
                                  std::string_view defaultName) {
  return CreateObject(desc, scene, parent, where, true, holdInactive, defaultName);
}

GameObject* ObjectBuilder::CreateObject(const nlohmann::json& desc, Scene* scene,
                                        GameObject* parent, const std::string& where, bool isRoot,
                                        bool holdInactive, std::string_view defaultName) {
  // Tested once per object, since each child comes through here too. Relaxed order is enough
  // because only the flag itself is read.
  if (stop_ && stop_->load(std::memory_order_relaxed)) {
    Fail(where, "stopped");
    return nullptr;
  }
  if (!desc.is_object()) {
    Fail(where, "expected an object, got " + JsonKind(desc));
    return nullptr;
  }
  for (auto& [key, value] : desc.items()) {
    // An unknown key is an error, so that a misspelt one is reported and not silently ignored.
    if (!IsOneOf(key, {"name", "tag", "active", "transform", "components", "children"})) {
      Fail(where, "unknown key \"" + key + "\"");
      return nullptr;
    }
  }
  std::string name(defaultName);
  if (auto it = desc.find("name"); it != desc.end()) {
    if (!it->is_string()) {
      Fail(where, "name: expected a string, got " + JsonKind(*it));
      return nullptr;
    }
    name = it->get<std::string>();
  }
  // Paths split at '/' and use "." for the template root, so an object with such a name could not
  // be reached by path. An empty name gets here when neither the description nor defaultName gives
  // one.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    Fail(where, name.empty() ? "an object needs a name" : "bad object name \"" + name + "\"");
    return nullptr;
  }
  bool active = true;
  if (auto it = desc.find("active"); it != desc.end()) {
    if (!it->is_boolean()) {
      Fail(where, "active: expected true or false, got " + JsonKind(*it));
      return nullptr;
    }
    active = it->get<bool>();
  }
  std::string tag = "Untagged";
  if (auto it = desc.find("tag"); it != desc.end()) {
    if (!it->is_string()) {
      Fail(where, "tag: expected a string, got " + JsonKind(*it));
      return nullptr;
    }
    tag = it->get<std::string>();
  }

  // scene is used only when parent is null, and must be set then. From here on the object exists:
  // a later fault returns null but leaves what was built so far in place.
  GameObject& object = parent ? GameObject::Create(name, parent) : scene->CreateRoot(name);
  // Only the root is held, while descendants take their own flags at once. The root's described
  // flag is kept in rootActive_ for the caller to apply when the tree is ready.
  if (isRoot && holdInactive) {
    rootActive_ = active;
    object.SetActive(false);
  } else {
    object.SetActive(active);
  }
  object.tag = std::move(tag);
  if (!ReadTransform(desc, object, where)) return nullptr;
  if (auto it = desc.find("components"); it != desc.end())
    if (!AddComponents(*it, object, where)) return nullptr;
  // Children come after the object's own components, so pending_ lists a parent's components
  // before those of its children, and BindAll binds them in that order.
  if (auto it = desc.find("children"); it != desc.end()) {
    if (!it->is_array()) {
      Fail(where, "children: expected an array, got " + JsonKind(*it));
      return nullptr;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
      const nlohmann::json& child = (*it)[i];
      // A child without a string name is placed by its index, as in "Stages/children[2]".
      std::string childWhere =
          where + "/" +
          (child.is_object() && child.contains("name") && child["name"].is_string()
               ? child["name"].get<std::string>()
               : "children[" + std::to_string(i) + "]");
      if (!CreateObject(child, scene, &object, childWhere, false, false, {})) return nullptr;
    }
  }
  return &object;
}

bool ObjectBuilder::ReadTransform(const nlohmann::json& desc, GameObject& object,
                                  const std::string& where) {
  auto it = desc.find("transform");
  if (it == desc.end()) return true;
  if (!it->is_object()) return Fail(where, "transform: expected an object, got " + JsonKind(*it));
  Transform& t = object.transform();
  std::string error;
  // Position, rotation and scale each start from the transform's current value, so a key left out
  // changes nothing.
  for (auto& [key, value] : it->items()) {
    bool ok = true;
    if (key == "position") {
      Vec3 position = t.localPosition();
      ok = FieldCodec<Vec3>::Read(value, position, *this, error);
      t.SetLocalPosition(position);
    } else if (key == "rotation") {
      Vec3 rotation = t.localEulerAngles();
      if (value.is_number()) {
        // A bare number turns about z alone: 90 gives (0, 0, 90).
        rotation = {0, 0, 0};
        ok = ReadFloat(value, rotation.z, error);
      } else {
        ok = FieldCodec<Vec3>::Read(value, rotation, *this, error);
      }
      t.SetLocalEulerAngles(rotation);
    } else if (key == "scale") {
      Vec3 scale = t.localScale();
      if (value.is_number()) {
        float s = 1;
        ok = ReadFloat(value, s, error);
        // One number scales all three axes: 2 gives (2, 2, 2).
        scale = {s, s, s};
      } else if ((ok = FieldCodec<Vec3>::Read(value, scale, *this, error)) && value.size() == 2) {
        // Two numbers leave depth unscaled: [2, 3] gives (2, 3, 1).
        scale.z = 1;
      }
      t.SetLocalScale(scale);
      // The range is tested only after a good read, so the read's own error is not replaced.
      ok = ok && ScaleInRange(scale, error);
    } else {
      return Fail(where, "transform: unknown key \"" + key + "\"");
    }
    if (!ok) return Fail(where, "transform." + key + ": " + error);
  }
  return true;
}

bool ObjectBuilder::AddComponents(const nlohmann::json& list, GameObject& object,
                                  const std::string& where) {
  if (!list.is_array()) return Fail(where, "components: expected an array, got " + JsonKind(list));
  for (std::size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& c = list[i];
    std::string at = "components[" + std::to_string(i) + "]";
    if (!c.is_object()) return Fail(where, at + ": expected an object, got " + JsonKind(c));
    for (auto& [key, value] : c.items())
      if (!IsOneOf(key, {"type", "fields", "enabled"}))
        return Fail(where, at + ": unknown key \"" + key + "\"");
    auto type = c.find("type");
    if (type == c.end() || !type->is_string()) return Fail(where, at + ": needs a \"type\" string");
    const ComponentRegistry::Entry* entry = assets_->registry().Find(type->get<std::string>());
    if (!entry) return Fail(where, "unknown component type \"" + type->get<std::string>() + "\"");
    bool enabled = true;
    if (auto e = c.find("enabled"); e != c.end()) {
      if (!e->is_boolean())
        return Fail(where, entry->name + ": enabled: expected true or false, got " + JsonKind(*e));
      enabled = e->get<bool>();
    }
    Component& component = object.AddComponent(entry->create());
    component.SetEnabled(enabled);
    auto fields = c.find("fields");
    // Binding has to wait because a field may name an object that is not built yet. The queue
    // points into the description and the registry and copies neither, so the description must
    // outlive BindAll and the registry must not grow before it. A component without fields is
    // queued with null, which BindAll skips.
    pending_.push_back({&component, entry, fields == c.end() ? nullptr : &*fields, where});
  }
  return true;
}

// Stops at the first fault and leaves pending_ as it is. Success empties the queue, so a later
// call binds only components created since.
bool ObjectBuilder::BindAll() {
  for (const Pending& p : pending_) {
    if (!p.fields) continue;
    std::string error;
    if (!p.fields->is_object())
      return Fail(p.where,
                  p.entry->name + ": fields: expected an object, got " + JsonKind(*p.fields));
    FieldTarget target{p.component, nullptr, p.entry->type};
    if (!BindFields(p.entry->fields, target, *p.fields, *this, error))
      return Fail(p.where, p.entry->name + ": " + error);
  }
  pending_.clear();
  return true;
}

// Chooses between three readings: "." and "./" paths start at the template root, others walk the
// roots of pathScene_ when it is set, and the rest go to the engine's search. For "./Fin/Tip" the
// first two characters are dropped, then Fin is looked up among the template root's children and
// Tip among Fin's.
GameObject* ObjectBuilder::ResolveObject(std::string_view path, std::string& error) {
  if (path == "." || path.starts_with("./")) {
    if (!templateRoot_) {
      error = "relative path \"" + std::string(path) + "\" outside a template";
      return nullptr;
    }
    if (path == ".") return templateRoot_;
    return Walk(Children(*templateRoot_), path.substr(2), path, error);
  }
  if (pathScene_) {
    std::vector<GameObject*> roots;
    for (int i = 0; i < pathScene_->RootCount(); ++i) roots.push_back(&pathScene_->Root(i));
    return Walk(roots, path, path, error);
  }
  // Walk refuses empty steps by itself, but this path goes straight to Find, so empty paths and
  // double or trailing slashes are caught here.
  if (path.empty() || path.find("//") != std::string_view::npos || path.back() == '/') {
    error = "malformed path \"" + std::string(path) + "\"";
    return nullptr;
  }
  GameObject* found = Engine::Get().Find(path);
  if (!found) error = "no object at \"" + std::string(path) + "\"";
  return found;
}

// Prefers registered component names, then Transform, then asset section names, so that messages
// use the words of the scene file. The demangled C++ name is the last resort.
std::string ObjectBuilder::TypeName(std::type_index type) const {
  if (auto* entry = assets_->registry().Find(type)) return entry->name;
  if (type == typeid(Transform)) return "Transform";
  if (auto* section = assets_->registry().assets().Find(type)) return section->name;
  return BindContext::TypeName(type);
}

std::shared_ptr<void> ObjectBuilder::AssetOfType(std::type_index type, std::string_view name,
                                                 std::string& error) {
  return assets_->Get(type, name, error);
}
