#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"

class CameraBrain;
class VirtualCamera;

/// The active virtual cameras of the current engine, in activation order.
class CameraRegistry : public EngineSystem {
 public:
  static CameraRegistry& Current();
  SystemPhase Phase() const override { return SystemPhase::State; }

  /// Returns the activation stamp given to the camera.
  std::uint64_t Activated(VirtualCamera& camera);
  void Deactivated(VirtualCamera& camera);
  /// The highest priority active camera, the latest activated among equals; null if none.
  VirtualCamera* Live() const;

  /// The brain that last became active: the real camera that is drawn.
  Handle<CameraBrain> mainBrain;

 private:
  std::vector<Handle<VirtualCamera>> active_;
  std::uint64_t nextStamp_ = 1;
};
