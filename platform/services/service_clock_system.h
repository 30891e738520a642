#pragma once
// Advances the vendor services' clock to the engine's real time once per
// frame, before Update (so the dispatcher drains what the callbacks handed
// over in the same frame). Installed by ServiceClock::AttachToEngine.

#include "engine/core/engine.h"

class ServiceClockSystem : public EngineSystem {
 public:
  SystemPhase Phase() const override { return SystemPhase::ServiceClock; }
  void BeforeUpdate() override;
};
