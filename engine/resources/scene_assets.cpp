/*
 * Makes a scene file's assets on demand from its JSON document and keeps them in made_. Get finds
 * the section for a type and calls its factory with an AssetContext, whose AssetOfType calls Get
 * again, so an asset that refers to others has them made first. MakeAll runs Get over the entries
 * of the registered sections. Templates go through FindTemplate instead and are held only weakly.
 */
#include "engine/resources/scene_assets.h"

#include "engine/resources/resource_bind_context.h"
#include "engine/resources/template.h"

namespace {

// The context an asset factory binds in: other assets of the file, no objects.
class AssetContext : public ResourceBindContext {
 public:
  AssetContext(SceneAssets& assets) : assets_(assets) {}
  GameObject* ResolveObject(std::string_view, std::string& error) override {
    error = "assets cannot refer to scene objects";
    return nullptr;
  }
  std::string TypeName(std::type_index type) const override {
    if (auto* section = assets_.registry().assets().Find(type)) return section->name;
    return BindContext::TypeName(type);
  }

 protected:
  std::shared_ptr<void> AssetOfType(std::type_index type, std::string_view name,
                                    std::string& error) override {
    return assets_.Get(type, name, error);
  }

 private:
  SceneAssets& assets_;
};

}  // namespace

SceneAssets::SceneAssets(const ComponentRegistry& registry, std::string file,
                         nlohmann::json document)
    : registry_(&registry), file_(std::move(file)), document_(std::move(document)) {}

std::shared_ptr<void> SceneAssets::Get(std::type_index type, std::string_view name,
                                       std::string& error) {
  if (type == typeid(Template)) {
    if (auto found = FindTemplate(name)) return found;
    error = "no template \"" + std::string(name) + "\"";
    return nullptr;
  }
  const AssetRegistry::Section* section = registry_->assets().Find(type);
  if (!section) {
    error = "no asset section holds " + AssetContext(*this).TypeName(type);
    return nullptr;
  }
  // Making an asset can re-enter Get and add sections to made_; this reference survives that
  // because map nodes do not move.
  auto& made = made_[section->name];
  if (auto it = made.find(name); it != made.end()) return it->second;

  auto entries = document_.find(section->name);
  if (entries == document_.end() || !entries->is_object() || !entries->contains(name)) {
    error = "no entry \"" + std::string(name) + "\" in \"" + section->name + "\"";
    return nullptr;
  }
  std::string key = section->name + "/" + std::string(name);
  // If a needs b and b needs a, the second a finds its key still here and fails; without this the
  // calls would recurse without end.
  if (!making_.insert(key).second) {
    error = key + " refers to itself";
    return nullptr;
  }
  AssetContext ctx(*this);
  std::string why;
  std::shared_ptr<void> asset =
      section->make(std::string(name), (*entries)[std::string(name)], ctx, why);
  // Cleared on failure too, so a later Get tries the entry again and does not call it a cycle.
  making_.erase(key);
  if (!asset) {
    error = key + ": " + (why.empty() ? "cannot be made" : why);
    return nullptr;
  }
  made.emplace(std::string(name), asset);
  return asset;
}

std::shared_ptr<Template> SceneAssets::FindTemplate(std::string_view name) {
  // A template whose last owner is gone leaves an expired entry, which the new one made below
  // replaces.
  if (auto it = templates_.find(name); it != templates_.end())
    if (auto alive = it->second.lock()) return alive;
  auto section = document_.find("templates");
  if (section == document_.end() || !section->is_object()) return nullptr;
  auto tree = section->find(std::string(name));
  if (tree == section->end()) return nullptr;
  // shared_from_this needs this object to be held by a shared_ptr. tree points into document_, so
  // the document must stay unchanged while templates exist.
  auto made = std::make_shared<Template>(std::string(name), shared_from_this(), &*tree);
  templates_[std::string(name)] = made;
  return made;
}

bool SceneAssets::MakeAll(std::string& error) {
  for (const AssetRegistry::Section& section : registry_->assets().sections()) {
    auto entries = document_.find(section.name);
    if (entries == document_.end()) continue;
    if (!entries->is_object()) {
      error = section.name + ": expected an object of named entries, got " + JsonKind(*entries);
      return false;
    }
    for (auto& [name, value] : entries->items()) {
      std::string why;
      // Entries already made for another asset come straight from made_, so the order of sections
      // does not matter.
      if (!Get(section.type, name, why)) {
        error = why;
        return false;
      }
    }
  }
  return true;
}
