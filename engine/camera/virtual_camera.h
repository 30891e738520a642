#pragma once
// Virtual cameras: each describes a view; the CameraBrain on the real camera
// shows the live one. The live camera is the active (enabled, object active)
// virtual camera with the highest priority; among equals, the one activated
// last. Main thread only.

#include <cstdint>

#include "engine/camera/camera_state.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

class FieldBinder;

class VirtualCamera : public Component {
 public:
  /// The transform the camera keeps centred; without one it stays where its
  /// own object is.
  Handle<Transform> follow;
  /// Added to the followed position (the default keeps the camera in front
  /// of the play plane).
  Vec3 followOffset{0, 0, -10};
  /// Half the view height in world units; larger is zoomed out.
  float orthographicSize = 5;
  /// Higher wins; among equals the last activated wins.
  int priority = 10;

  void OnEnable() override;
  void OnDisable() override;

  /// Follows the target (moving this object with it) and returns the view.
  CameraState UpdateState();
  /// The view as of the last UpdateState (or the object's pose before one).
  CameraState State() const;
  /// Order of the last activation (0 when never active).
  std::uint64_t activationStamp() const { return activationStamp_; }

  static void Fields(FieldBinder& f);

 private:
  std::uint64_t activationStamp_ = 0;
};
