#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class FieldBinder;

/// A grabbing hand: when the fish's main body (tag "Player") enters the
/// hazard's trigger volume, the hand is shown one unit beside it (0.2 s),
/// holds for 0.5 s, sweeps 20 units down (0.5 s) and is hidden again.
/// Main thread only.
class Hand : public Component {
 public:
  /// The hand object that is shown and moved.
  Handle<GameObject> hand;

  static void Fields(FieldBinder& f);

  void OnTriggerEnter(const ContactInfo& other) override;

  /// One sweep, aimed from where this hazard is now.
  void Attack();
};
