/*
 * Ties the game's component types to text names in the registry that the caller passes in, in one
 * straight run that keeps no state of its own.
 */
#include "game/register.h"

#include "engine/resources/component_registry.h"
#include "game/decel.h"
#include "game/effect_system.h"
#include "game/fish_controller.h"
#include "game/fish_text.h"
#include "game/fishing.h"
#include "game/game_manager.h"
#include "game/hand.h"
#include "game/moving_flatform.h"
#include "game/op.h"
#include "game/player.h"
#include "game/player_bone.h"
#include "game/portal.h"
#include "game/reference_fling.h"
#include "game/ring.h"
#include "game/sorting_layer_in_mesh_renderer.h"
#include "game/sound_manager.h"
#include "game/stage_manager.h"
#include "game/tongs.h"

// Scene files refer to components by these strings, so a class can be renamed in code as long as
// its string stays. A new component needs its header included above and a line here.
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
  r.Register<Decel>("Decel");
  r.Register<MovingFlatform>("MovingFlatform");
  r.Register<Portal>("Portal");
  r.Register<Ring>("Ring");
  r.Register<Fishing>("Fishing");
  r.Register<Hand>("Hand");
  r.Register<Tongs>("Tongs");
}
