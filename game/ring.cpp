#include "game/ring.h"

#include "engine/core/transform.h"

void Ring::Start() {
  if (started_) return;
  sequence = Sequence::Create();
  localScale = transform().localScale();
  started_ = true;
}

void Ring::OnTriggerEnter(const ContactInfo&) {
  // A body can pass in the physics step before the ring's first frame.
  if (!started_) Start();
  sequence.Append(Tween::Scale(transform(), localScale * 3.0f, 0.5f));
  sequence.Append(Tween::Scale(transform(), localScale, 0.5f));
}
