#include "engine/physics/box_polygon.h"

namespace {

/// The corners make a box whose sides are far from Box2D's welding of
/// corners closer than half its linear slop.
bool IsBox(const b2Vec2* p) {
  const float weld = b2_linearSlop;
  return p[1].x == p[2].x && p[0].x == p[3].x && p[0].y == p[1].y && p[2].y == p[3].y &&
         p[1].x - p[0].x > weld && p[2].y - p[1].y > weld;
}

/// b2PolygonShape's centroid of a counter-clockwise polygon: triangles
/// fanned from the first corner, which is also the reference point.
b2Vec2 Centroid(const b2Vec2* vs, int count) {
  b2Vec2 c(0.0f, 0.0f);
  float area = 0.0f;
  const b2Vec2 s = vs[0];
  const float inv3 = 1.0f / 3.0f;
  for (int i = 0; i < count; ++i) {
    const b2Vec2 p1 = vs[0] - s;
    const b2Vec2 p2 = vs[i] - s;
    const b2Vec2 p3 = i + 1 < count ? vs[i + 1] - s : vs[0] - s;
    const b2Vec2 e1 = p2 - p1;
    const b2Vec2 e2 = p3 - p1;
    const float d = b2Cross(e1, e2);
    const float triangleArea = 0.5f * d;
    area += triangleArea;
    c += triangleArea * inv3 * (p1 + p2 + p3);
  }
  return (1.0f / area) * c + s;
}

}  // namespace

bool SetBoxPolygon(b2PolygonShape& shape, const b2Vec2* corners, int count) {
  if (count != 4 || !IsBox(corners)) return false;
  // Set's hull starts at the rightmost corner with the lowest y and goes
  // counter-clockwise.
  shape.m_count = 4;
  for (int i = 0; i < 4; ++i) shape.m_vertices[i] = corners[(i + 1) % 4];
  for (int i = 0; i < 4; ++i) {
    const b2Vec2 edge = shape.m_vertices[(i + 1) % 4] - shape.m_vertices[i];
    shape.m_normals[i] = b2Cross(edge, 1.0f);
    shape.m_normals[i].Normalize();
  }
  shape.m_centroid = Centroid(shape.m_vertices, 4);
  return true;
}
