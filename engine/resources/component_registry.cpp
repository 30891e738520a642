/*
 * Holds the component types in registration order and finds them by name or C++ type with a linear
 * search.
 */
#include "engine/resources/component_registry.h"

#include "engine/log/log.h"

ComponentRegistry& ComponentRegistry::Default() {
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::Add(Entry entry) {
  if (Find(entry.name)) {
    Debug::LogError("resources: component type \"" + entry.name +
                    "\" registered twice; the first stays");
    return;
  }
  // Growth may move the entries, so a pointer got from Find is good only until the next Add.
  entries_.push_back(std::move(entry));
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view typeName) const {
  for (auto& e : entries_)
    if (e.name == typeName) return &e;
  return nullptr;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::type_index type) const {
  for (auto& e : entries_)
    if (e.type == type) return &e;
  return nullptr;
}
