// What the browser page (and its test) may ask the running game: the
// player's counters, read from the flow controller each call.

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "game/game_manager.h"

extern "C" {

/// 0: current stage, 1: jumps, 2: deaths; -1 before the game scene runs.
EMSCRIPTEN_KEEPALIVE int fishfling_stat(int which) {
  GameManager* gm = GameManager::inst.Get();
  if (!gm) return -1;
  switch (which) {
    case 0:
      return gm->CurrentStage;
    case 1:
      return gm->JumpCount;
    case 2:
      return gm->DeathCount;
  }
  return -1;
}

}  // extern "C"
#endif
