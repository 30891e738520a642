/*
 * Moves a hook with two routines that hand over to each other: DefaultMove bobs it, and a touch by
 * the fish replaces that with Attack, which restarts DefaultMove when done. Both write the local
 * position of parents, so the bobbing is stopped before the attack starts.
 */
#include "game/fishing.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/fields/field_binder.h"

void Fishing::Fields(FieldBinder& f) {
  f.Field("parents", &Fishing::parents);
  f.Field("Distance", &Fishing::Distance);
}

void Fishing::Awake() {
  if (parents) StartPos = parents->transform().localPosition();
}

void Fishing::OnEnable() {
  StartRoutine("DefaultMove", DefaultMove());
}

void Fishing::OnTriggerEnter(const ContactInfo& other) {
  if (!other.collider || !other.collider->CompareTag("Player")) return;
  StopRoutines("DefaultMove");
  StartRoutine("Attack", Attack());
}

Routine Fishing::DefaultMove() {
  for (;;) {
    co_await WaitPhysicsStep();
    if (!parents) continue;
    Vec3 at = parents->transform().localPosition();
    if (isUp) {
      at.y += 0.03f;
      // The turn comes one step past the limit: with Distance 2 and a start height of 0, the hook
      // turns once it is above 1 or below -1.
      if (at.y > StartPos.y + Distance * 0.5f) isUp = false;
    } else {
      at.y -= 0.03f;
      if (at.y < StartPos.y + Distance * -0.5f) isUp = true;
    }
    parents->transform().SetLocalPosition(at);
  }
}

Routine Fishing::Attack() {
  Time::SetTimeScale(1);
  Time::SetFixedDeltaTime(0.02f);
  float count = 1.2f;
  do {
    co_await WaitPhysicsStep();
    count -= Time::DeltaTime();
    if (parents) {
      Vec3 at = parents->transform().localPosition();
      at.y += 0.3f;
      parents->transform().SetLocalPosition(at);
    }
  } while (count > 0);
  // Returning to StartPos keeps the climb from shifting the hook out of its bobbing range.
  if (parents) parents->transform().SetLocalPosition(StartPos);
  StartRoutine("DefaultMove", DefaultMove());
}
