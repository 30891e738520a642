#pragma once
// Decoding of scene-file values into component fields. FieldCodec<V>::Read
// turns one JSON value into a V, or returns false with a short description of
// what is wrong ("expected a number, got string"). Modules add their own
// types by specialising FieldCodec in their headers, e.g.
//
//   template <> struct FieldCodec<BodyType> {
//     static bool Read(const nlohmann::json& v, BodyType& out, BindContext&, std::string& e) {
//       return ReadEnum(v, out, {{"Dynamic", BodyType::Dynamic}, ...}, e);
//     }
//   };
//
// Built in: bool, int, float, double, std::string, Vec2 ([x, y]), Vec3
// ([x, y] or [x, y, z]), Color ([r, g, b], [r, g, b, a] or "#rrggbb(aa)"),
// std::vector of any of these, references Handle<GameObject> and Handle<T>
// for a component type T (an object path; the T on that object; null for
// none), and std::shared_ptr<T> for an asset type T (the asset's name in the
// file's asset section for T, e.g. "materials").

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/enum_names.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/fields/bind_context.h"

/// Reads a V from a JSON value. Not defined for types nobody declared.
template <class V>
struct FieldCodec;

/// The JSON type of a value, for messages ("number", "string", "array", ...).
std::string JsonKind(const nlohmann::json& value);

/// The largest magnitude of a float field: scenes are laid out in metres, and
/// nothing larger survives the physics' arithmetic (areas, inertia) as a float.
inline constexpr double kMaxFloatField = 1e6;
/// number as a float; false with error when it is past kMaxFloatField.
bool ReadFloat(const nlohmann::json& number, float& out, std::string& error);
/// Sets error to "expected <what>, got <kind of value>" and returns false.
bool ExpectedError(std::string& error, std::string_view what, const nlohmann::json& value);

/// Reads a string naming one of the values of an enumeration.
template <class E>
bool ReadEnum(const nlohmann::json& value, E& out,
              std::initializer_list<std::pair<const char*, E>> names, std::string& error) {
  std::string list;
  for (auto& [name, e] : names) {
    if (value.is_string() && value.get_ref<const std::string&>() == name) {
      out = e;
      return true;
    }
    list += list.empty() ? name : std::string(", ") + name;
  }
  if (value.is_string()) {
    error = "unknown value \"" + value.get<std::string>() + "\" (one of: " + list + ")";
    return false;
  }
  return ExpectedError(error, "one of: " + list, value);
}

/// Reads a string naming one of the values of an enumeration's name table.
template <class E, std::size_t N>
bool ReadEnum(const nlohmann::json& value, E& out, const EnumNames<E, N>& names,
              std::string& error) {
  if (value.is_string()) {
    if (auto parsed = names.Parse(value.get_ref<const std::string&>())) {
      out = *parsed;
      return true;
    }
  }
  std::string list;
  for (const auto& [e, name] : names.Entries()) {
    if (!list.empty()) list += ", ";
    list += name;
  }
  if (value.is_string()) {
    error = "unknown value \"" + value.get<std::string>() + "\" (one of: " + list + ")";
    return false;
  }
  return ExpectedError(error, "one of: " + list, value);
}

template <>
struct FieldCodec<bool> {
  static bool Read(const nlohmann::json& v, bool& out, BindContext&, std::string& error);
};
template <>
struct FieldCodec<int> {
  static bool Read(const nlohmann::json& v, int& out, BindContext&, std::string& error);
};
template <>
struct FieldCodec<float> {
  static bool Read(const nlohmann::json& v, float& out, BindContext&, std::string& error);
};
template <>
struct FieldCodec<double> {
  static bool Read(const nlohmann::json& v, double& out, BindContext&, std::string& error);
};
template <>
struct FieldCodec<std::string> {
  static bool Read(const nlohmann::json& v, std::string& out, BindContext&, std::string& error);
};
template <>
struct FieldCodec<Vec2> {
  static bool Read(const nlohmann::json& v, Vec2& out, BindContext&, std::string& error);
};
template <>
struct FieldCodec<Vec3> {
  static bool Read(const nlohmann::json& v, Vec3& out, BindContext&, std::string& error);
};
template <>
struct FieldCodec<Color> {
  static bool Read(const nlohmann::json& v, Color& out, BindContext&, std::string& error);
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static bool Read(const nlohmann::json& v, std::vector<T>& out, BindContext& ctx,
                   std::string& error) {
    if (!v.is_array()) return ExpectedError(error, "an array", v);
    std::vector<T> items(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      if constexpr (std::is_same_v<T, bool>) {
        bool item = false;
        if (!FieldCodec<bool>::Read(v[i], item, ctx, error)) {
          error = "[" + std::to_string(i) + "]: " + error;
          return false;
        }
        items[i] = item;
      } else if (!FieldCodec<T>::Read(v[i], items[i], ctx, error)) {
        error = "[" + std::to_string(i) + "]: " + error;
        return false;
      }
    }
    out = std::move(items);
    return true;
  }
};

template <>
struct FieldCodec<Handle<GameObject>> {
  static bool Read(const nlohmann::json& v, Handle<GameObject>& out, BindContext& ctx,
                   std::string& error);
};

/// A reference to the component of type T on the object at a path.
template <class T>
requires std::is_base_of_v<Component, T>
struct FieldCodec<Handle<T>> {
  static bool Read(const nlohmann::json& v, Handle<T>& out, BindContext& ctx, std::string& error) {
    if (v.is_null()) {
      out = nullptr;
      return true;
    }
    if (!v.is_string()) return ExpectedError(error, "an object path", v);
    GameObject* object = ctx.ResolveObject(v.get_ref<const std::string&>(), error);
    if (!object) return false;
    T* component = nullptr;
    if constexpr (std::is_same_v<T, Transform>)
      component = &object->transform();
    else
      component = object->GetComponent<T>();
    if (!component) {
      error = "no " + ctx.TypeName(typeid(T)) + " on \"" + v.get<std::string>() + "\"";
      return false;
    }
    out = component;
    return true;
  }
};

/// A named asset of the file's asset sections (materials, clips, templates).
template <class T>
struct FieldCodec<std::shared_ptr<T>> {
  static bool Read(const nlohmann::json& v, std::shared_ptr<T>& out, BindContext& ctx,
                   std::string& error) {
    if (v.is_null()) {
      out = nullptr;
      return true;
    }
    if (!v.is_string()) return ExpectedError(error, "an asset name", v);
    std::shared_ptr<T> asset = ctx.Asset<T>(v.get_ref<const std::string&>(), error);
    if (!asset) return false;
    out = std::move(asset);
    return true;
  }
};
