#include "game/stage_manager.h"

#include "engine/fields/field_binder.h"
#include "game/game_manager.h"

void StageManager::Fields(FieldBinder& f) {
  f.Field("checkPointTransform", &StageManager::checkPointTransform);
}

void StageManager::Awake() {
  scale = transform().localScale();
  if (checkPointTransform) CheckPoint = checkPointTransform->position();
}

void StageManager::OnEnable() {
  // A pop-in of an earlier activation (one at scene load, say) still running
  // would take over the scale and this one would not start from zero.
  popIn_.Kill();
  settle_.Kill();
  transform().SetLocalScale(Vec3{});
  Handle<StageManager> self(this);
  popIn_ = Tween::Scale(transform(), scale * 1.1f, 0.3f).SetEase(Ease::OutCubic).OnComplete([self] {
    if (self) self->settle_ = Tween::Scale(self->transform(), self->scale, 0.1f);
  });
  StartRoutine("CheckPointSetting", CheckPointSetting());
}

Routine StageManager::CheckPointSetting() {
  while (!GameManager::inst) co_await WaitPhysicsStep();
  GameManager::inst->nextCheckPoint = CheckPoint;
}
