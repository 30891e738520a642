/*
 * Shows the hand and plays a timed sweep when the fish enters the trigger. Both targets derive
 * from the hazard's position at that moment, so later movement does not bend the sweep.
 */
#include "game/hand.h"

#include "engine/core/transform.h"
#include "engine/fields/field_binder.h"
#include "engine/tween/tween.h"

void Hand::Fields(FieldBinder& f) {
  f.Field("hand", &Hand::hand);
}

void Hand::OnTriggerEnter(const ContactInfo& other) {
  if (other.collider && other.collider->CompareTag("Player")) Attack();
}

void Hand::Attack() {
  if (!hand) return;
  const Vec3 at = transform().position();
  Handle<GameObject> shown = hand;
  shown->SetActive(true);
  Transform& t = shown->transform();
  Sequence::Create()
      .Append(Tween::Move(t, at + Vec3{1, 0, 0}, 0.2f))
      .AppendInterval(0.5f)
      .Append(Tween::Move(t, at + Vec3{1, -20, 0}, 0.5f))
      .OnComplete([shown] {
        // The captured handle is checked because the hand may be destroyed mid-sweep.
        if (shown) shown->SetActive(false);
      });
}
