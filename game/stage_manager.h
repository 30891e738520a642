#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"

class FieldBinder;

/// A stage: a direct child of a stage parent. It takes its checkpoint once,
/// at its first activation, pops in at every activation and reports the
/// checkpoint to the controller as the next one.
class StageManager : public Component {
 public:
  /// Marker whose world position is the stage's checkpoint.
  Handle<Transform> checkPointTransform;
  /// The marker's world position at the first activation (not updated later).
  Vec3 CheckPoint;
  /// The stage's local scale as authored.
  Vec3 scale;

  static void Fields(FieldBinder& f);

  void Awake() override;
  void OnEnable() override;

 private:
  Routine CheckPointSetting();

  // The pop-in of the last activation: its two legs.
  Tween popIn_;
  Tween settle_;
};
