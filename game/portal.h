#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

class FieldBinder;

/// One portal of a pair: the fish's main body (tag "Player") that enters an
/// armed portal is sent to the world position of targetPos, keeping its
/// orientation and velocity, and the paired portal is disarmed for 0.5 s of
/// real time so that the fish arriving there is not sent back. Main thread
/// only.
class Portal : public Component {
 public:
  /// Where an entering fish is sent (its world position).
  Handle<Transform> targetPos;
  /// The paired portal.
  Handle<Portal> portal;
  /// Sends bodies only while true.
  bool isActive = true;

  static void Fields(FieldBinder& f);

  void OnTriggerEnter(const ContactInfo& other) override;

  /// Disarms this portal for 0.5 s of real time; hosted by the portal that
  /// was entered, so it ends early (leaving this one disarmed) when that
  /// portal is deactivated.
  Routine ProtalActive();
};
