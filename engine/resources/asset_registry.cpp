/*
 * Keeps asset sections in registration order and finds them by name or type with a linear search.
 */
#include "engine/resources/asset_registry.h"

#include "engine/log/log.h"

void AssetRegistry::Add(Section section) {
  if (Find(section.name) || Find(section.type)) {
    Debug::LogError("resources: asset section \"" + section.name +
                    "\" or its type registered twice; the first stays");
    return;
  }
  // Growing the vector can move its sections, so pointers from Find may not outlast a later Add.
  sections_.push_back(std::move(section));
}

const AssetRegistry::Section* AssetRegistry::Find(std::string_view section) const {
  for (auto& s : sections_)
    if (s.name == section) return &s;
  return nullptr;
}

const AssetRegistry::Section* AssetRegistry::Find(std::type_index type) const {
  for (auto& s : sections_)
    if (s.type == type) return &s;
  return nullptr;
}
