#pragma once
// A bind context whose resource files are those of the game's resources
// folder (Resources::CheckedPath): the base of the loader's contexts.

#include "engine/fields/bind_context.h"
#include "engine/resources/resources.h"

class ResourceBindContext : public BindContext {
 public:
  bool ResourceFile(std::string_view path, std::filesystem::path& out,
                    std::string& error) override {
    return Resources::CheckedPath(path, out, error);
  }
};
