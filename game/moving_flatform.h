#pragma once

#include "engine/core/component.h"

class FieldBinder;

/// A platform that glides back and forth along one axis of its parent's
/// space, Speed units per physics step, between StartPos - AreaDis/2 and
/// StartPos + AreaDis/2 (passing each end by up to one step before it
/// turns). It stops for good, while it stays active, when the fish's main
/// body (tag "Player") touches it; every activation starts it again from
/// where it is. Main thread only.
class MovingFlatform : public Component {
 public:
  /// Moves along local x when true, along local y when false.
  bool isHorizontal = true;
  /// Length of the travel, local units.
  float AreaDis = 0;
  /// Centre of the travel: the local position at the first activation.
  Vec3 StartPos;
  /// Local units per physics step.
  float Speed = 0;
  /// Moving towards the positive end; a new platform first heads the other way.
  bool changeDir = false;

  static void Fields(FieldBinder& f);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnCollisionEnter(const ContactInfo& other) override;

 private:
  const char* RoutineName() const { return isHorizontal ? "Horizontal" : "Vertical"; }
  Routine Glide(int axis);
};
