#pragma once
// Typed factories for the named assets of a scene file's top-level sections,
// e.g. "materials": {"Grey": {"color": "#808080"}}. Each module registers the
// sections of its asset types (the render module "materials", the audio
// module "clips"); field values refer to assets by name. Register before
// loading; reads may then come from the loading thread.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/fields/field_binder.h"

class AssetRegistry {
 public:
  /// Makes one asset from its value in the section. name is its key there.
  template <class T>
  using Factory = std::function<std::shared_ptr<T>(
      const std::string& name, const nlohmann::json& value, BindContext& ctx, std::string& error)>;

  /// Registers the section that holds assets of type T, read by factory.
  template <class T>
  void Register(std::string section, Factory<T> factory) {
    Add({std::move(section), typeid(T),
         [factory = std::move(factory)](const std::string& name, const nlohmann::json& value,
                                        BindContext& ctx, std::string& error)
             -> std::shared_ptr<void> { return factory(name, value, ctx, error); }});
  }

  /// Registers a section of T read through T::Fields: each value is an object
  /// of field values; a `name` member, when T has one, is set to the key.
  template <class T>
  void Register(std::string section) {
    Register<T>(std::move(section), &ReadWithFields<T>);
  }

  struct Section {
    std::string name;
    std::type_index type;
    std::function<std::shared_ptr<void>(const std::string&, const nlohmann::json&, BindContext&,
                                        std::string&)>
        make;
  };
  const Section* Find(std::string_view section) const;
  const Section* Find(std::type_index type) const;
  const std::vector<Section>& sections() const { return sections_; }

  template <class T>
  static std::shared_ptr<T> ReadWithFields(const std::string& name, const nlohmann::json& value,
                                           BindContext& ctx, std::string& error) {
    auto asset = std::make_shared<T>();
    if constexpr (requires(T & t) { t.name = name; }) asset->name = name;
    FieldBinder binder;
    T::Fields(binder);
    if (!BindFields(binder, {nullptr, asset.get(), typeid(T)}, value, ctx, error)) return nullptr;
    return asset;
  }

 private:
  void Add(Section section);
  std::vector<Section> sections_;
};
