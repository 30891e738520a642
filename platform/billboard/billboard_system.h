#pragma once
// Measures the billboard surfaces once per frame, at its end (after the
// cameras have moved). Installed on the current engine by the billboard-ad
// service when it starts or a surface appears.

#include "engine/core/engine.h"

class BillboardSystem : public EngineSystem {
 public:
  void EndOfFrame() override;
};
