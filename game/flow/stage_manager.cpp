/*
 * Pops a stage in when it is enabled and hands its checkpoint to GameManager. Awake must read the
 * scale before OnEnable zeroes it, or the stage would settle at size zero.
 */
#include "game/flow/stage_manager.h"

#include "engine/resources/field_binder.h"
#include "engine/tween/tween.h"
#include "game/flow/game_manager.h"

void StageManager::Fields(FieldBinder& f) {
  f.Field("checkPointTransform", &StageManager::checkPointTransform);
}

void StageManager::Awake() {
  scale = transform().localScale;
  if (checkPointTransform) CheckPoint = checkPointTransform->position();
}

void StageManager::OnEnable() {
  transform().localScale = Vec3{};
  Transform& t = transform();
  Handle<Transform> target(t);
  const Vec3 settled = scale;
  // The callback holds a handle and a copied scale instead of this, so it does nothing if the
  // transform is gone.
  Tween::Scale(t, scale * 1.1f, 0.3f).SetEase(Ease::OutCubic).OnComplete([target, settled] {
    if (target) Tween::Scale(*target, settled, 0.1f);
  });
  StartRoutine("CheckPointSetting", CheckPointSetting());
}

Routine StageManager::CheckPointSetting() {
  while (!GameManager::inst) co_await WaitPhysicsStep();
  GameManager::inst->nextCheckPoint = CheckPoint;
}
