#include "engine/render_sdl/triangulate.h"

#include <algorithm>
#include <numeric>

namespace {

float Cross(Vec2 a, Vec2 b, Vec2 c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

float SignedArea(const std::vector<Vec2>& p) {
  float area = 0;
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
    area += p[j].x * p[i].y - p[i].x * p[j].y;
  return area * 0.5f;
}

bool Inside(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Corner ring[i] is an ear of the counter-clockwise ring when it is convex and
// no other corner lies inside the triangle it cuts off.
bool IsEar(const std::vector<Vec2>& p, const std::vector<int>& ring, std::size_t i) {
  std::size_t n = ring.size();
  Vec2 a = p[ring[(i + n - 1) % n]], b = p[ring[i]], c = p[ring[(i + 1) % n]];
  if (Cross(a, b, c) <= 0) return false;
  for (std::size_t k = 0; k < n; ++k) {
    if (k == i || k == (i + 1) % n || k == (i + n - 1) % n) continue;
    Vec2 q = p[ring[k]];
    if (q == a || q == b || q == c) continue;
    if (Inside(q, a, b, c)) return false;
  }
  return true;
}

}  // namespace

std::vector<int> Triangulate(const std::vector<Vec2>& corners) {
  std::vector<int> out;
  if (corners.size() < 3) return out;
  std::vector<int> ring(corners.size());
  std::iota(ring.begin(), ring.end(), 0);
  if (SignedArea(corners) < 0) std::reverse(ring.begin(), ring.end());
  out.reserve((corners.size() - 2) * 3);
  while (ring.size() > 3) {
    std::size_t n = ring.size(), ear = n;
    for (std::size_t i = 0; i < n && ear == n; ++i)
      if (IsEar(corners, ring, i)) ear = i;
    // No ear (degenerate or self-crossing outline): clip any corner so the loop ends.
    if (ear == n) ear = 0;
    out.insert(out.end(), {ring[(ear + n - 1) % n], ring[ear], ring[(ear + 1) % n]});
    ring.erase(ring.begin() + static_cast<long>(ear));
  }
  out.insert(out.end(), {ring[0], ring[1], ring[2]});
  return out;
}
