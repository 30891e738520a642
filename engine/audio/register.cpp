/*
 * Makes audio sources and synthesised clips available to scene files. A clip entry is read into a
 * ClipRecipe, its rate is checked, and the parts move into a clip that renders later.
 */
#include "engine/audio/register.h"

#include "engine/audio/audio_fields.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_synth.h"
#include "engine/resources/component_registry.h"

void RegisterAudioComponents(ComponentRegistry& r) {
  r.Register<AudioSource>("AudioSource");
  r.assets().Register<AudioClip>(
      "clips",
      [](const std::string& name, const nlohmann::json& value, BindContext& ctx,
         std::string& error) -> std::shared_ptr<AudioClip> {
        auto recipe = AssetRegistry::ReadWithFields<ClipRecipe>(name, value, ctx, error);
        if (!recipe) return nullptr;
        // The synthesiser itself only raises rates below 1, so this is where an oversized rate,
        // and the buffer it would need, is refused.
        if (recipe->sampleRate < 1000 || recipe->sampleRate > 192000) {
          error = "sampleRate: " + std::to_string(recipe->sampleRate) + " outside 1000..192000";
          return nullptr;
        }
        return SynthesizeClipOnFirstUse(name, std::move(recipe->parts), recipe->sampleRate);
      });
}
