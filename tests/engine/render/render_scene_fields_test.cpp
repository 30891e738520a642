/*
 * Binds JSON fields onto real ShapeRenderer components and checks what ends up in them. The
 * registry, once filled by RegisterRenderComponents, supplies the field list that BindFields
 * walks, while AssetsOnly answers material names from the materials section parsed into
 * SceneAssets. Both components are bound from the same JSON, so they can be compared with each
 * other.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/render/register.h"
#include "engine/render/shape_renderer.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/scene_assets.h"
#include "tests/engine/resources/assets_only_context.h"

namespace {

TEST(RenderSceneFields, ShapesShareTheNamedMaterialOfTheFile) {
  Engine engine;
  ComponentRegistry registry;
  RegisterRenderComponents(registry);
  auto assets = std::make_shared<SceneAssets>(
      registry, "test.json",
      nlohmann::json::parse(R"({"materials": {"Wall": {"color": [0.5, 0.5, 0.5]}}})"));
  AssetsOnly ctx(assets);
  const ComponentRegistry::Entry* entry = registry.Find("ShapeRenderer");
  ASSERT_NE(entry, nullptr);
  ShapeRenderer& a = GameObject::Create("a").AddComponent<ShapeRenderer>();
  ShapeRenderer& b = GameObject::Create("b").AddComponent<ShapeRenderer>();
  std::string error;
  auto fields = nlohmann::json::parse(R"({"shape": "Circle", "radius": 2, "material": "Wall"})");
  ASSERT_TRUE(BindFields(entry->fields, {&a, nullptr, typeid(ShapeRenderer)}, fields, ctx, error))
      << error;
  ASSERT_TRUE(BindFields(entry->fields, {&b, nullptr, typeid(ShapeRenderer)}, fields, ctx, error))
      << error;
  EXPECT_EQ(a.shape, ShapeKind::Circle);
  EXPECT_FLOAT_EQ(a.radius, 2);
  ASSERT_NE(a.material, nullptr);
  EXPECT_EQ(a.material->name, "Wall");
  // Compares identity, not content: two equal copies of Wall would fail here, because recolouring
  // one would leave the other shape unchanged.
  EXPECT_EQ(a.material, b.material);
  EXPECT_FLOAT_EQ(a.DrawColor().g, 0.5f);

  // An enum word outside the known set must fail the whole bind, and the message must quote the
  // word so that the scene's author can find it.
  EXPECT_FALSE(BindFields(entry->fields, {&a, nullptr, typeid(ShapeRenderer)},
                          nlohmann::json{{"shape", "Star"}}, ctx, error));
  EXPECT_NE(error.find("unknown value \"Star\""), std::string::npos) << error;
}

}  // namespace
