#pragma once

#include "engine/core/component.h"

class FieldBinder;

/// A trigger zone that shows one pooled particle each time the fish's main
/// body (tag "Player") enters it.
class EffectSystem : public Component {
 public:
  /// Show the particle where the zone is at each entry instead of at target.
  bool isDefault = false;
  /// World position of the particle.
  Vec3 target;
  /// Particle kind.
  int ParticleNum = 0;

  static void Fields(FieldBinder& f);

  void OnTriggerEnter(const ContactInfo& other) override;
};
