#pragma once
// The fields a type declares for scene and settings files, once, in
//
//   static void Fields(FieldBinder& f) {
//     f.Field("mass", &RigidBody::mass);
//     f.Field("connectedBody", &HingeJoint::connectedBody);
//   }
//
// Each field is decoded by FieldCodec<V> (engine/fields/field_codec.h).

#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/fields/field_codec.h"

/// The object whose fields are being bound: a component (reached by
/// dynamic_cast, so fields of base classes work) or a plain asset of one type.
struct FieldTarget {
  Component* component = nullptr;
  void* object = nullptr;
  std::type_index type = typeid(void);

  template <class C>
  C* As() const {
    if (component) return dynamic_cast<C*>(component);
    if (type == typeid(C)) return static_cast<C*>(object);
    return nullptr;
  }
};

/// One declared field: its name in the file and how to read it.
struct FieldDescriptor {
  std::string name;
  std::function<bool(const FieldTarget&, const nlohmann::json&, BindContext&, std::string&)> read;
};

class FieldBinder {
 public:
  /// Declares a field read from the file's key name into member.
  template <class C, class V>
  void Field(const char* name, V C::*member) {
    fields_.push_back({name, [member](const FieldTarget& target, const nlohmann::json& value,
                                      BindContext& ctx, std::string& error) {
                         C* object = target.As<C>();
                         if (!object) {
                           error = "field does not belong to this type";
                           return false;
                         }
                         return FieldCodec<V>::Read(value, object->*member, ctx, error);
                       }});
  }

  const std::vector<FieldDescriptor>& fields() const { return fields_; }
  const FieldDescriptor* Find(std::string_view name) const {
    for (auto& f : fields_)
      if (f.name == name) return &f;
    return nullptr;
  }

 private:
  std::vector<FieldDescriptor> fields_;
};

/// Reads every key of an object into the declared fields. False with error
/// ("mass: expected a number, got string", "unknown field \"mas\"") at the
/// first key that fails; keys that are not given keep their defaults.
bool BindFields(const FieldBinder& binder, const FieldTarget& target, const nlohmann::json& fields,
                BindContext& ctx, std::string& error);
