#pragma once
// The drawing code's view of the physics: rigid bodies drawn between their
// last two physics steps, and collider outlines for ShapeKind::Collider.
// Game logic never sees these poses; only the drawing asks. Main thread only.

#include "engine/render_sdl/body_view.h"

class PhysicsBodyView : public BodyView {
 public:
  /// false: draw bodies where their transforms are (no interpolation).
  bool interpolate = true;

  bool DrawnPose(const GameObject& object, PlanePose& now, PlanePose& drawn) const override;
  bool ColliderOutline(const GameObject& object, std::vector<OutlinePiece>& pieces) const override;
};
