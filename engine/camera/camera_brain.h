#pragma once

#include "engine/camera/camera_state.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class FieldBinder;

/// The real camera's controller. Each LateUpdate it shows the live virtual
/// camera; when the live camera changes it blends position and lens size
/// from what was shown to the new camera over defaultBlendTime seconds (an
/// ease in-out curve), the blend time being taken when the blend begins. The
/// first camera, and any change with a blend time of 0, is a cut. Without a
/// live camera the view stays where it was. This object's transform follows
/// the view. Screen coordinates are pixels, x right, y up, of Screen's size.
class CameraBrain : public Component {
 public:
  /// Seconds a change of live camera takes.
  float defaultBlendTime = 2;
  /// Blend on real time rather than scaled game time.
  bool ignoreTimeScale = false;
  /// The lens before any virtual camera is live.
  float orthographicSize = 5;

  void OnEnable() override;
  void LateUpdate() override;

  /// What the camera shows now.
  CameraState view() const;
  VirtualCamera* ActiveVirtualCamera() const { return live_.Get(); }
  bool IsBlending() const { return blending_; }

  Vec2 WorldToScreen(Vec3 world) const;
  /// The world point (on the z = 0 plane) under a screen pixel.
  Vec3 ScreenToWorld(Vec2 px) const;
  /// Screen pixels per world unit.
  float PixelsPerUnit() const;

  /// The brain of the drawn camera, or null.
  static CameraBrain* Main();

  static void Fields(FieldBinder& f);

 private:
  CameraState From();
  Handle<VirtualCamera> live_;
  Handle<VirtualCamera> from_;  // outgoing camera; empty: blend from a snapshot
  CameraState snapshot_;
  CameraState view_;
  bool hasView_ = false;
  bool blending_ = false;
  float blendDuration_ = 0;
  float blendElapsed_ = 0;
};
