#pragma once

#include <vector>

#include "engine/core/math.h"

/// Splits a simple polygon (corners in either order) into triangles by ear
/// clipping. Returns corner indices, three per triangle; fewer than three
/// corners give none. A self-intersecting outline still yields triangles, not
/// necessarily the intended ones.
std::vector<int> Triangulate(const std::vector<Vec2>& corners);
