/*
 * Turns a chain of bone points into triangle lists for a tapered body, a wider rim behind it and,
 * for fish, a tail fin outline. BuildSkinBody drops crowded points, smooths the rest with
 * Centreline, gives each sample a half-width from its distance along the curve, and runs Tube
 * twice over the same data.
 */
#include "engine/render_sdl/skin_body.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSamplesPerSegment = 6;

// Passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the bend.
Vec2 CatmullRom(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t) {
  float t2 = t * t, t3 = t2 * t;
  return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 +
          (p1 * 3 - p0 - p2 * 3 + p3) * t3) *
         0.5f;
}

std::vector<Vec2> Centreline(const std::vector<Vec2>& p) {
  std::vector<Vec2> out;
  std::size_t n = p.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // The end points stand in for their missing neighbours. Three bones give 13 samples, the last
    // added after the loop.
    Vec2 p0 = p[i == 0 ? 0 : i - 1], p3 = p[std::min(i + 2, n - 1)];
    for (int s = 0; s < kSamplesPerSegment; ++s)
      out.push_back(CatmullRom(p0, p[i], p[i + 1], p3, static_cast<float>(s) / kSamplesPerSegment));
  }
  out.push_back(p.back());
  return out;
}

// Half-width along the body, u from 0 (head) to 1 (tail), as a fraction of the widest.
float Profile(float u, bool fish) {
  // Other bodies narrow evenly from 1 to 0.7. A fish starts at 0.6, is widest at u = 0.3 and ends
  // at 0.2.
  if (!fish) return 1.0f - 0.3f * u;
  if (u < 0.3f) return 0.6f + 0.4f * std::sin(u / 0.3f * 1.5707964f);
  return 1.0f - 0.8f * std::pow((u - 0.3f) / 0.7f, 1.2f);
}

Vec2 Unit(Vec2 v) {
  float l = v.Length();
  // Coinciding points get a fixed direction instead of a division by zero.
  return l > 1e-6f ? v * (1 / l) : Vec2{1, 0};
}

void Tube(const std::vector<Vec2>& c, const std::vector<float>& r, float extra,
          std::vector<Vec2>& out) {
  std::size_t n = c.size();
  std::vector<Vec2> normals(n);
  for (std::size_t i = 0; i < n; ++i) {
    // The direction runs from the previous to the next sample, so neighbouring quads share their
    // edge and bends show no gaps.
    Vec2 d = Unit(c[std::min(i + 1, n - 1)] - c[i == 0 ? 0 : i - 1]);
    normals[i] = {-d.y, d.x};
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    Vec2 a1 = c[i] + normals[i] * (r[i] + extra), a2 = c[i] - normals[i] * (r[i] + extra);
    Vec2 b1 = c[i + 1] + normals[i + 1] * (r[i + 1] + extra),
         b2 = c[i + 1] - normals[i + 1] * (r[i + 1] + extra);
    out.insert(out.end(), {a1, b1, b2, a1, b2, a2});
  }
  // Round head cap, facing away from the body.
  Vec2 back = Unit(c[0] - c[1]);
  float head = r[0] + extra;
  const int steps = 10;
  for (int s = 0; s < steps; ++s) {
    auto at = [&](int k) {
      // Sweeps a half circle from one side of the head to the other.
      float a = -1.5707964f + 3.1415927f * static_cast<float>(k) / steps;
      Vec2 nrm{-back.y, back.x};
      return c[0] + back * (std::cos(a) * head) + nrm * (std::sin(a) * head);
    };
    out.insert(out.end(), {c[0], at(s), at(s + 1)});
  }
}

}  // namespace

SkinBodyShape BuildSkinBody(const std::vector<Vec2>& bones, float thickness, bool fish) {
  SkinBodyShape shape;
  std::vector<Vec2> pts;
  for (Vec2 b : bones)
    if (pts.empty() || (b - pts.back()).Length() > 0.5f) pts.push_back(b);
  if (pts.size() < 2) return shape;

  std::vector<Vec2> c = Centreline(pts);
  std::vector<float> along(c.size(), 0);
  for (std::size_t i = 1; i < c.size(); ++i) along[i] = along[i - 1] + (c[i] - c[i - 1]).Length();
  float length = std::max(along.back(), 1.0f);
  // With thickness 1, a fish 100 pixels long has a half-width of 22, other bodies 12.
  float widest = (fish ? 0.22f : 0.12f) * length * std::max(thickness, 0.05f);
  std::vector<float> r(c.size());
  for (std::size_t i = 0; i < c.size(); ++i) r[i] = widest * Profile(along[i] / length, fish);

  Tube(c, r, 0, shape.body);
  Tube(c, r, std::max(1.5f, widest * 0.1f), shape.rim);
  if (!fish) return shape;

  Vec2 tail = c.back(), d = Unit(c.back() - c[c.size() - 2]), n{-d.y, d.x};
  // The base matches the tail's 0.2 half-width, and the middle point cuts a notch, so the outline
  // is not convex.
  shape.fin = {tail + n * (widest * 0.2f), tail + d * (widest * 0.9f) + n * (widest * 0.8f),
               tail + d * (widest * 0.55f), tail + d * (widest * 0.9f) - n * (widest * 0.8f),
               tail - n * (widest * 0.2f)};
  return shape;
}
