/*
 * Passes a bone's landing on to the current fish, using the body's own readiness and goal rules.
 * Sampling ends through the isTrace flag, and ActiveSuccess ignores the call while a check is
 * running.
 */
#include "game/player_bone.h"

#include "game/game_manager.h"
#include "game/player.h"
#include "game/sound_manager.h"

void PlayerBone::OnCollisionEnter(const ContactInfo& other) {
  GameManager* gm = GameManager::inst.Get();
  if (!gm || !gm->player || !other.gameObject) return;
  Player& p = *gm->player;
  p.isTrace = false;
  Player::ApplyReadiness(*other.gameObject);
  const bool landedOnNext = other.gameObject == gm->NextStageObject();
  if ((!p.isCheck && landedOnNext) || Player::IsGoalSurface(*other.gameObject)) {
    if (gm->soundManager) gm->soundManager->EffectSoundPitchReset();
    p.ActiveSuccess();
  }
}
