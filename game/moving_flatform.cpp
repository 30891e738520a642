/*
 * Slides a platform back and forth along one local axis until the fish touches it. Starting and
 * stopping share RoutineName, so they must agree on it.
 */
#include "game/moving_flatform.h"

#include "engine/core/transform.h"
#include "engine/fields/field_binder.h"

void MovingFlatform::Fields(FieldBinder& f) {
  f.Field("isHorizontal", &MovingFlatform::isHorizontal);
  f.Field("AreaDis", &MovingFlatform::AreaDis);
  f.Field("Speed", &MovingFlatform::Speed);
}

void MovingFlatform::Awake() {
  StartPos = transform().localPosition();
}

void MovingFlatform::OnEnable() {
  StartRoutine(RoutineName(), Glide(isHorizontal ? 0 : 1));
}

void MovingFlatform::OnDisable() {
  StopRoutines(RoutineName());
}

void MovingFlatform::OnCollisionEnter(const ContactInfo& other) {
  // The platform stays where it was touched until it is enabled again; changeDir is kept, so it
  // resumes in the same direction.
  if (other.gameObject && other.gameObject->CompareTag("Player")) StopRoutines(RoutineName());
}

// "Horizontal" on axis 0 (local x), "Vertical" on axis 1 (local y).
Routine MovingFlatform::Glide(int axis) {
  auto along = [axis](Vec3& v) -> float& { return axis == 0 ? v.x : v.y; };
  for (;;) {
    co_await WaitPhysicsStep();
    Vec3 at = transform().localPosition();
    const float centre = along(StartPos);
    const float half = AreaDis * 0.5f;
    if (changeDir) {
      // Speed is distance per physics step. With AreaDis 4 the platform turns once it is more than
      // 2 units from StartPos.
      along(at) += Speed;
      if (along(at) > centre + half) changeDir = false;
    } else {
      along(at) -= Speed;
      if (along(at) < centre - half) changeDir = true;
    }
    transform().SetLocalPosition(at);
  }
}
