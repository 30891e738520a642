/*
 * Starts a particle routine when the player enters the trigger.
 */
#include "game/effect_system.h"

#include "engine/fields/field_binder.h"
#include "game/game_manager.h"
#include "game/op.h"

void EffectSystem::Fields(FieldBinder& f) {
  f.Field("isDefault", &EffectSystem::isDefault);
  f.Field("target", &EffectSystem::target);
  f.Field("ParticleNum", &EffectSystem::ParticleNum);
}

void EffectSystem::OnTriggerEnter(const ContactInfo& other) {
  if (!other.collider || !other.collider->CompareTag("Player")) return;
  // Overwrites target on each entry, so a bound target counts only while isDefault is false.
  if (isDefault) target = transform().position();
  GameManager* gm = GameManager::inst.Get();
  if (!gm || !gm->oP) return;
  // The routine is started on oP, not on this component.
  gm->oP->StartRoutine(gm->oP->DequeueParticle(ParticleNum, target));
}
