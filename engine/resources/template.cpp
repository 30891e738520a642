#include "engine/resources/template.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/resources/object_builder.h"
#include "engine/resources/scene_assets.h"

const std::string& Template::file() const {
  return assets_->file();
}

GameObject* Instantiate(const Template& original, GameObject* parent) {
  ObjectBuilder builder(original.assets());
  Scene* scene = parent ? parent->scene() : &Engine::Get().ActiveScene();
  // The root is held inactive while it is built, so that no component of the
  // copy wakes before every field is bound.
  GameObject* root = builder.Create(original.tree(), scene, parent, "templates/" + original.name(),
                                    true, original.name());
  if (root) builder.UseAsTemplateRoot(root);
  if (!root || !builder.BindAll()) {
    Debug::LogError("resources: " + original.file() + ": " + builder.error());
    if (root) Destroy(*root);
    return nullptr;
  }
  root->SetActive(builder.rootActive());
  return root;
}
