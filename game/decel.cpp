/*
 * Slows a rigid body on entering the trigger and, in a marked zone, calls the game manager when
 * the player enters.
 */
#include "game/decel.h"

#include "engine/fields/field_binder.h"
#include "engine/physics/rigid_body.h"
#include "game/game_manager.h"

void Decel::Fields(FieldBinder& f) {
  f.Field("isActiveWelcomeText", &Decel::isActiveWelcomeText);
}

void Decel::OnTriggerEnter(const ContactInfo& other) {
  if (!other.collider) return;
  GameObject& entering = *other.collider;
  RigidBody* body = entering.GetComponent<RigidBody>();
  if (!body) return;
  // Applies on each entry: 10 becomes 2, then 0.4 the next time.
  body->SetVelocity(body->velocity() * 0.2f);
  if (isActiveWelcomeText && entering.CompareTag("Player"))
    if (GameManager* gm = GameManager::inst.Get()) gm->ActiveWelcomeHellText();
}
