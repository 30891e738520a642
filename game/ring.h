#pragma once

#include "engine/core/component.h"
#include "engine/tween/tween.h"

/// A ring that pulses once for every body that passes through it: three
/// times its size over 0.5 s and back over 0.5 s, pulses queued one after
/// another. Main thread only.
class Ring : public Component {
 public:
  /// The ring's queue of pulses, kept for its life.
  Sequence sequence;
  /// The local scale every pulse returns to, taken when the ring starts.
  Vec3 localScale{1, 1, 1};

  void Start() override;
  void OnTriggerEnter(const ContactInfo& other) override;

 private:
  bool started_ = false;
};
