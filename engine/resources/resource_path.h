#pragma once
// A file among the game's resources named by a field ("textures/fish.png",
// relative to the resources folder). Reading the field refuses an absolute
// path or one that leaves the folder, so such a scene file is refused whole.

#include <filesystem>
#include <string>

#include "engine/fields/field_codec.h"

struct ResourcePath {
  /// As written in the file.
  std::string path;
  /// Where it is on disk (inside the resources folder).
  std::filesystem::path file;
  bool empty() const { return path.empty(); }
};

template <>
struct FieldCodec<ResourcePath> {
  static bool Read(const nlohmann::json& v, ResourcePath& out, BindContext& ctx,
                   std::string& error);
};
