#pragma once
// The named assets of one scene file: the entries of its asset sections
// ("materials", "clips", ...), made on first use by the section's registered
// factory, and its templates. Shared by the file's templates, so that a copy
// made later finds the same assets. Filled while the file loads (possibly on
// the loading thread); read-only afterwards apart from template lookups on
// the main thread.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "engine/resources/component_registry.h"

class Template;

class SceneAssets : public std::enable_shared_from_this<SceneAssets> {
 public:
  /// registry must outlive every asset and template of the file.
  SceneAssets(const ComponentRegistry& registry, std::string file, nlohmann::json document);

  const ComponentRegistry& registry() const { return *registry_; }
  const std::string& file() const { return file_; }
  const nlohmann::json& document() const { return document_; }

  /// The asset called name in the section for type; null with error set.
  std::shared_ptr<void> Get(std::type_index type, std::string_view name, std::string& error);
  /// The template called name, or null.
  std::shared_ptr<Template> FindTemplate(std::string_view name);

  /// Makes every entry of every asset section. False with error ("materials/
  /// Grey: color: ...") at the first entry that cannot be made.
  bool MakeAll(std::string& error);

 private:
  const ComponentRegistry* registry_;
  std::string file_;
  nlohmann::json document_;
  std::map<std::string, std::map<std::string, std::shared_ptr<void>, std::less<>>, std::less<>>
      made_;
  std::set<std::string, std::less<>> making_;
  // Weak: the file's templates are kept alive by whoever refers to them, and
  // a template refers back to these assets.
  std::map<std::string, std::weak_ptr<Template>, std::less<>> templates_;
};
