/*
 * Builds scene assets from JSON clip recipes and checks what comes out of them. A good recipe is
 * bound by name to an audio source's clip field, together with plain fields, through the field
 * table in the component registry. Bad recipes must give a null asset and an error text that names
 * the cause.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_source.h"
#include "engine/audio/register.h"
#include "engine/core/engine.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/scene_assets.h"
#include "tests/engine/resources/assets_only_context.h"

namespace {

std::shared_ptr<SceneAssets> Assets(const ComponentRegistry& registry, nlohmann::json clips) {
  // The braces hold one pair that starts with a string, so the JSON library makes an object with
  // the key "clips" and not an array.
  return std::make_shared<SceneAssets>(registry, "test.json", nlohmann::json{{"clips", clips}});
}

TEST(AudioSceneFields, ClipsAreSynthesisedFromTheirRecipeAndBoundByName) {
  Engine engine;
  ComponentRegistry registry;
  RegisterAudioComponents(registry);
  auto assets = Assets(registry, nlohmann::json::parse(R"({
    "Jump": {"sampleRate": 20000,
             "parts": [{"wave": "Sine", "startHz": 300, "endHz": 900, "seconds": 0.15}]}
  })"));
  AssetsOnly ctx(assets);
  AudioSource& source = GameObject::Create("fish").AddComponent<AudioSource>();
  const ComponentRegistry::Entry* entry = registry.Find("AudioSource");
  // This stops the test on a null entry, which the binding below would dereference.
  ASSERT_NE(entry, nullptr);
  std::string error;
  ASSERT_TRUE(BindFields(entry->fields, {&source, nullptr, typeid(AudioSource)},
                         nlohmann::json{{"clip", "Jump"}, {"pitch", 1.3}, {"loop", true}}, ctx,
                         error))
      << error;
  ASSERT_NE(source.clip, nullptr);
  EXPECT_EQ(source.clip->name, "Jump");
  EXPECT_EQ(source.clip->sampleRate, 20000);
  // 20000 samples per second for 0.15 s is 3000; one sample either way is left for rounding.
  EXPECT_NEAR(source.clip->sampleCount(), 3000, 1);
  EXPECT_FLOAT_EQ(source.pitch, 1.3f);
  EXPECT_TRUE(source.loop);
}

TEST(AudioSceneFields, BadRecipesAreRefusedWithTheReason) {
  Engine engine;
  ComponentRegistry registry;
  RegisterAudioComponents(registry);
  struct Case {
    const char* recipe;
    const char* reason;
  };
  // The cases are an unknown enum name, a number outside its range and a string where a number
  // belongs. Each reason is a fragment looked for within the message, so the wording around it may
  // change.
  for (Case c : {Case{R"({"parts": [{"wave": "Sinus"}]})", "unknown value \"Sinus\""},
                 Case{R"({"sampleRate": 0, "parts": []})", "sampleRate: 0 outside"},
                 Case{R"({"parts": [{"seconds": "long"}]})", "seconds"}}) {
    auto assets = Assets(registry, {{"Bad", nlohmann::json::parse(c.recipe)}});
    std::string error;
    EXPECT_EQ(assets->Get(typeid(AudioClip), "Bad", error), nullptr);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
