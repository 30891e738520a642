/*
 * Builds a scene from a file or from text with one shared component registry, then hands it to the
 * current engine. Both loaders notify the engine first, build, and reach Attach only when the
 * build succeeded; after a refused build the session keeps the scene and assets it had.
 */
#include "app/autoplay/game_session.h"

#include "engine/anim/register.h"
#include "engine/audio/register.h"
#include "engine/camera/register.h"
#include "engine/core/engine.h"
#include "engine/physics/register.h"
#include "engine/render/register.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/scene_loader.h"
#include "engine/ui/register.h"
#include "engine/video/register.h"
#include "game/register.h"
#include "platform/billboard/register.h"
#include "sdk/ads/register.h"
#include "sdk/extras/register.h"

// The registry is filled once, on first use, and shared by all sessions. A component type used by
// scenes has to be registered in this list to be known to the loader.
const ComponentRegistry& GameSession::Registry() {
  static const ComponentRegistry registry = [] {
    ComponentRegistry r;
    RegisterPhysicsComponents(r);
    RegisterRenderComponents(r);
    RegisterAudioComponents(r);
    RegisterCameraComponents(r);
    RegisterUiComponents(r);
    RegisterAnimComponents(r);
    RegisterVideoComponents(r);
    Brindlo::RegisterExtrasComponents(r);
    RegisterGameComponents(r);
    RegisterBillboardComponents(r);
    Brindlo::RegisterAdsComponents(r);
    return r;
  }();
  return registry;
}

std::filesystem::path GameSession::DefaultScenePath() {
  return std::filesystem::path(FISHFLING_ASSET_DIR) / "scenes" / "game.json";
}

bool GameSession::Load(const std::filesystem::path& file, std::string& error) {
  Engine::NotifySceneLoading();
  std::optional<BuiltScene> built = SceneLoader::Build(file, 1, Registry(), error);
  return built && Attach(std::move(*built));
}

bool GameSession::LoadText(const std::string& text, const std::string& file, std::string& error) {
  Engine::NotifySceneLoading();
  std::optional<BuiltScene> built = SceneLoader::BuildFromText(text, file, 1, Registry(), error);
  return built && Attach(std::move(*built));
}

bool GameSession::Attach(BuiltScene built) {
  // The assets are stored before AttachScene because objects wake inside that call.
  assets_ = std::move(built.assets);
  Engine& engine = Engine::Get();
  scene_ = &engine.AttachScene(std::move(built.scene), true);
  return true;
}
