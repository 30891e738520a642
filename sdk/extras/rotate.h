#pragma once

#include "engine/core/component.h"

namespace Brindlo {

/// Swings its object to and fro about the vertical axis: every frame its
/// world rotation is (0, 60 sin t, 0) degrees, t the scaled game time since
/// the scene loaded, so it stands still while the game's time is stopped.
class Rotate : public Component {
 public:
  void Update() override;
};

}  // namespace Brindlo
