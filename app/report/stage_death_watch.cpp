#include "app/report/stage_death_watch.h"

#include "app/report/stage_death_log.h"
#include "game/game_manager.h"

void StageDeathWatch::EndOfFrame() {
  GameManager* gm = GameManager::inst.Get();
  if (!gm) {
    manager_ = nullptr;
    return;
  }
  // A new flow controller starts from the count it read from the store.
  if (gm != manager_) {
    manager_ = gm;
    deaths_ = gm->DeathCount;
    return;
  }
  if (gm->DeathCount > deaths_ && !gm->isHell)
    for (int i = deaths_; i < gm->DeathCount; ++i) StageDeathLog::Add(gm->StageEvent);
  // A reset of the run sets the count back to 0.
  deaths_ = gm->DeathCount;
}
