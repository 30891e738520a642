/*
 * Sends an entering body to the target, disarming the paired portal before the move so that it is
 * already inactive on arrival.
 */
#include "game/portal.h"

#include "engine/fields/field_binder.h"

void Portal::Fields(FieldBinder& f) {
  f.Field("targetPos", &Portal::targetPos);
  f.Field("portal", &Portal::portal);
}

void Portal::OnTriggerEnter(const ContactInfo& other) {
  if (!other.collider || !other.collider->CompareTag("Player") || !isActive) return;
  GameObject& entering = *other.collider;
  if (portal) StartRoutine(portal->ProtalActive());
  // Moving the root takes the bodies below it along.
  if (targetPos) entering.transform().SetPosition(targetPos->position());
}

Routine Portal::ProtalActive() {
  // The other portal hosts this routine, so this one may be destroyed during the wait.
  Handle<Portal> self(this);
  isActive = false;
  co_await WaitRealtime(0.5);
  if (self) self->isActive = true;
}
