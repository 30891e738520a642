/*
 * Builds and checks the convex pieces that colliders hand to the simulation. ConvexPieces drops
 * corners that nearly coincide, makes the outline counter-clockwise, keeps it whole or clips it
 * into triangles, and finally discards unusable pieces. The winding must be settled first, because
 * the convexity and ear tests read a positive cross product as a convex corner.
 */
#include "engine/physics/collider_shape.h"

#include <algorithm>
#include <cmath>

namespace {

// Box2D's linear slop: corners closer than half of it are welded into one.
constexpr float kMinCornerDistance = 0.005f;
// In square metres. It catches slivers whose corners are well apart: (0, 0), (1, 0), (0.5,
// 0.00001) has area 0.000005 and is rejected.
constexpr float kMinArea = 1e-5f;

float Cross(Vec2 a, Vec2 b) {
  return a.x * b.y - a.y * b.x;
}

// Shoelace sum, positive for counter-clockwise corners: a unit square gives 1, or -1 when listed
// clockwise. An empty list gives 0.
float SignedArea(const std::vector<Vec2>& p) {
  float area = 0;
  for (std::size_t i = 0; i < p.size(); ++i) area += Cross(p[i], p[(i + 1) % p.size()]);
  return 0.5f * area;
}

// Expects counter-clockwise corners. A zero cross product passes, so collinear corners do not make
// an outline concave.
bool IsConvex(const std::vector<Vec2>& p) {
  std::size_t n = p.size();
  for (std::size_t i = 0; i < n; ++i) {
    Vec2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
    if (Cross(b - a, c - b) < 0) return false;
  }
  return true;
}

// Points on an edge count as inside, so a corner that merely touches a candidate ear blocks it.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

/// Ear clipping of a counter-clockwise simple polygon.
std::vector<ColliderShape> Triangulate(std::vector<Vec2> p) {
  std::vector<ColliderShape> out;
  while (p.size() > 3) {
    std::size_t n = p.size();
    bool clipped = false;
    for (std::size_t i = 0; i < n; ++i) {
      Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
      if (Cross(b - a, c - b) <= 0) continue;  // reflex or flat corner
      bool empty = true;
      for (std::size_t k = 0; k < n && empty; ++k) {
        if (k == i || k == (i + 1) % n || k == (i + n - 1) % n) continue;
        empty = !InTriangle(p[k], a, b, c);
      }
      if (!empty) continue;
      out.push_back(ColliderShape::Polygon({a, b, c}));
      // Removing the ear's tip makes n and the indices stale, so the scan must restart.
      p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // not a simple polygon; keep what was found
  }
  // Three corners left are the last triangle; after a failed scan more than three remain and are
  // not added.
  if (p.size() == 3) out.push_back(ColliderShape::Polygon(p));
  return out;
}

}  // namespace

ColliderShape ColliderShape::Circle(Vec2 center, float radius) {
  ColliderShape s;
  s.SetCircle(center, radius);
  return s;
}

void ColliderShape::SetCircle(Vec2 c, float r) {
  kind = Kind::Circle;
  center = c;
  radius = r;
  // Clearing keeps the vector's capacity, so a later SetBox on this piece need not allocate.
  points.clear();
}

void ColliderShape::SetBox(Vec2 c, Vec2 size) {
  float hx = std::abs(size.x) * 0.5f, hy = std::abs(size.y) * 0.5f;
  kind = Kind::Polygon;
  center = {};
  radius = 0;
  // Counter-clockwise already.
  points.resize(4);
  points[0] = c + Vec2{-hx, -hy};
  points[1] = c + Vec2{hx, -hy};
  points[2] = c + Vec2{hx, hy};
  points[3] = c + Vec2{-hx, hy};
}

ColliderShape ColliderShape::Polygon(std::vector<Vec2> points) {
  ColliderShape s;
  s.kind = Kind::Polygon;
  if (SignedArea(points) < 0) std::reverse(points.begin(), points.end());
  s.points = std::move(points);
  return s;
}

ColliderShape ColliderShape::Box(Vec2 center, Vec2 size) {
  ColliderShape s;
  s.SetBox(center, size);
  return s;
}

bool IsUsableShape(const ColliderShape& s) {
  if (s.kind == ColliderShape::Kind::Circle) return s.radius > kMinCornerDistance * 0.5f;
  std::size_t n = s.points.size();
  if (n < 3 || n > static_cast<std::size_t>(kMaxPolygonPoints)) return false;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t k = i + 1; k < n; ++k)
      if ((s.points[i] - s.points[k]).Length() < kMinCornerDistance) return false;
  return std::abs(SignedArea(s.points)) > kMinArea;
}

std::vector<ColliderShape> ConvexPieces(std::vector<Vec2> points) {
  std::vector<Vec2> p;
  for (Vec2 v : points)
    if (p.empty() || (v - p.back()).Length() >= kMinCornerDistance) p.push_back(v);
  while (p.size() > 1 && (p.front() - p.back()).Length() < kMinCornerDistance) p.pop_back();
  if (p.size() < 3) return {};
  if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
  std::vector<ColliderShape> pieces;
  // A convex outline with nine corners exceeds the limit and is triangulated too.
  if (IsConvex(p) && p.size() <= static_cast<std::size_t>(kMaxPolygonPoints))
    pieces.push_back(ColliderShape::Polygon(p));
  else
    pieces = Triangulate(p);
  std::erase_if(pieces, [](const ColliderShape& s) { return !IsUsableShape(s); });
  return pieces;
}
