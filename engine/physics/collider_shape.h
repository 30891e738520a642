#pragma once

#include <vector>

#include "engine/core/math.h"

/// One convex piece of a collider, in its object's local frame after the
/// object's world scale has been applied (metres, unrotated).
struct ColliderShape {
  enum class Kind { Circle, Polygon };
  Kind kind = Kind::Polygon;
  /// Circle centre.
  Vec2 center;
  float radius = 0;
  /// Polygon corners, convex, counter-clockwise, at most 8.
  std::vector<Vec2> points;

  static ColliderShape Circle(Vec2 center, float radius);
  static ColliderShape Polygon(std::vector<Vec2> points);
  /// An axis-aligned box of the given full size around centre.
  static ColliderShape Box(Vec2 center, Vec2 size);
  /// Makes this piece that circle or box in place, keeping its storage.
  void SetCircle(Vec2 center, float radius);
  void SetBox(Vec2 center, Vec2 size);
};

/// Most corners of one polygon piece (Box2D's limit).
constexpr int kMaxPolygonPoints = 8;

/// Splits a simple polygon (either winding) into convex pieces of at most 8
/// corners: the polygon itself when it is convex and small enough, otherwise
/// triangles. Pieces too thin to simulate are left out.
std::vector<ColliderShape> ConvexPieces(std::vector<Vec2> points);

/// True when the piece is large enough for the simulation (Box2D asserts on
/// slivers and welds corners closer than a few millimetres).
bool IsUsableShape(const ColliderShape& shape);
