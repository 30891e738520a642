/*
 * Registers the game's component classes with the registry, one call per class, under a name
 * spelled like the class. The names are separate string literals, so renaming a class in C++
 * leaves its registered name unchanged until the string is edited as well.
 */
#include "game/flow/register.h"

#include "engine/resources/component_registry.h"
#include "game/fish/fish_controller.h"
#include "game/fish/player.h"
#include "game/fish/player_bone.h"
#include "game/flow/effect_system.h"
#include "game/flow/fish_text.h"
#include "game/flow/game_manager.h"
#include "game/flow/op.h"
#include "game/flow/reference_fling.h"
#include "game/flow/sorting_layer_in_mesh_renderer.h"
#include "game/flow/sound_manager.h"
#include "game/flow/stage_manager.h"

void RegisterGameComponents(ComponentRegistry& r) {
  r.Register<GameManager>("GameManager");
  r.Register<StageManager>("StageManager");
  r.Register<ReferenceFling>("ReferenceFling");
  r.Register<OP>("OP");
  r.Register<EffectSystem>("EffectSystem");
  r.Register<SoundManager>("SoundManager");
  r.Register<FishText>("FishText");
  r.Register<SortingLayerInMeshRenderer>("SortingLayerInMeshRenderer");
  r.Register<FishController>("FishController");
  r.Register<Player>("Player");
  r.Register<PlayerBone>("PlayerBone");
}
