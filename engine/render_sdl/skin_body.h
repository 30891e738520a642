#pragma once
// The outline of a skinned body: a smooth tube through its bones' points,
// thick near the first bone and tapering to the last, with a head cap; the
// "fish" mesh adds a tail fin. Built in screen pixels each frame.

#include <vector>

#include "engine/core/math.h"

struct SkinBodyShape {
  /// Triangles of the body (corner triples).
  std::vector<Vec2> body;
  /// Triangles of the same body a rim wider, drawn first in a darker shade.
  std::vector<Vec2> rim;
  /// The tail fin outline (empty for other meshes).
  std::vector<Vec2> fin;
};

/// Builds the body over bone points (first = head). thickness scales the
/// width (1 = as drawn by default). Fewer than two distinct points give an
/// empty shape.
SkinBodyShape BuildSkinBody(const std::vector<Vec2>& bones, float thickness, bool fish);
