#pragma once
// A binding context for tests of one module's fields: it resolves assets from
// one file's asset sections and has no objects to refer to.

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/resources/resource_bind_context.h"
#include "engine/resources/scene_assets.h"

class AssetsOnly : public ResourceBindContext {
 public:
  explicit AssetsOnly(std::shared_ptr<SceneAssets> assets) : assets_(std::move(assets)) {}
  GameObject* ResolveObject(std::string_view, std::string& error) override {
    error = "no objects here";
    return nullptr;
  }

 protected:
  std::shared_ptr<void> AssetOfType(std::type_index type, std::string_view name,
                                    std::string& error) override {
    return assets_->Get(type, name, error);
  }

 private:
  std::shared_ptr<SceneAssets> assets_;
};
