#pragma once
// The component types that scene files may name, each with the fields it
// declared once in `static void Fields(FieldBinder&)`, and the asset sections
// of the file. Each module has one registration function, e.g.
//
//   void RegisterPhysicsComponents(ComponentRegistry& r) {
//     r.Register<RigidBody>("RigidBody");
//     r.Register<BoxCollider>("BoxCollider");
//   }
//
// Register everything before loading. Loading reads the registry, possibly
// from the loading thread, so it must not change while a load runs.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"
#include "engine/fields/field_binder.h"
#include "engine/resources/asset_registry.h"

class ComponentRegistry {
 public:
  /// The registry that SceneManager and the app use.
  static ComponentRegistry& Default();

  struct Entry {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Component>()> create;
    FieldBinder fields;
  };

  /// Registers component type T under typeName; T::Fields, when T has it, is
  /// called here once to record the field descriptors. A name registered
  /// twice keeps its first type (error line).
  template <class T>
  void Register(std::string typeName) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    auto create = []() -> std::unique_ptr<Component> {
      auto made = std::make_unique<T>();
      Component::NoteInheritedCalls(*made);
      return made;
    };
    Entry entry{std::move(typeName), typeid(T), create, {}};
    if constexpr (requires(FieldBinder & b) { T::Fields(b); }) T::Fields(entry.fields);
    Add(std::move(entry));
  }

  const Entry* Find(std::string_view typeName) const;
  const Entry* Find(std::type_index type) const;
  const std::vector<Entry>& entries() const { return entries_; }

  /// The asset sections scene files may hold ("materials", "clips", ...).
  AssetRegistry& assets() { return assets_; }
  const AssetRegistry& assets() const { return assets_; }

 private:
  void Add(Entry entry);
  std::vector<Entry> entries_;
  AssetRegistry assets_;
};
