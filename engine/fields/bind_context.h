#pragma once
// What a field decoder may ask of the loader while it binds a value: the
// object at a reference path, a named asset of the file's asset sections and
// the checked location of a resource file. The loader implements it.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

class GameObject;

class BindContext {
 public:
  virtual ~BindContext() = default;

  /// The object at a reference path: absolute from a root of the scene
  /// ("Stages/Stage0/Goal"), or inside a template "./Child/Leaf" from the
  /// template's root ("." is the root itself). Null with error set when
  /// nothing is there.
  virtual GameObject* ResolveObject(std::string_view path, std::string& error) = 0;

  /// The asset called name in the file's section that holds assets of type T
  /// (made on first use); null with error set when there is none.
  template <class T>
  std::shared_ptr<T> Asset(std::string_view name, std::string& error) {
    return std::static_pointer_cast<T>(AssetOfType(typeid(T), name, error));
  }

  /// The file at a path relative to the resources folder. False with error
  /// set when the path is absolute or leaves the folder, and where the
  /// context has no resources folder (the default).
  virtual bool ResourceFile(std::string_view path, std::filesystem::path& out, std::string& error);

  /// The name a type is registered under (component or asset type), or its
  /// C++ name; for error messages.
  virtual std::string TypeName(std::type_index type) const;

 protected:
  virtual std::shared_ptr<void> AssetOfType(std::type_index type, std::string_view name,
                                            std::string& error) = 0;
};
