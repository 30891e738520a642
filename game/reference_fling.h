#pragma once

#include "engine/core/component.h"

class FieldBinder;

/// The fling that clears a stage from its checkpoint: the pointer's movement
/// from the press to the release, in screen pixels (x right, y up). The fish
/// flies the opposite way. Played by the autoplayer and the level validator.
class ReferenceFling : public Component {
 public:
  Vec2 drag;

  static void Fields(FieldBinder& f);
};
