#include "app/window/text_placement.h"

#include <algorithm>

namespace {

bool Inside(const Rect& r, const Rect& area) {
  // A hair of slack for the float sums of the moves.
  constexpr float kSlack = 1e-3f;
  return r.min.x >= area.min.x - kSlack && r.min.y >= area.min.y - kSlack &&
         r.max.x <= area.max.x + kSlack && r.max.y <= area.max.y + kSlack;
}

Rect Shifted(const Rect& r, Vec2 by) {
  return {r.min + by, r.max + by};
}

// Scaled down about its centre to fit in area, then moved into it.
Rect FitInto(const Rect& wanted, const Rect& area) {
  const Vec2 size = wanted.size(), room = area.size();
  float scale = 1;
  if (size.x > room.x && size.x > 0) scale = std::min(scale, room.x / size.x);
  if (size.y > room.y && size.y > 0) scale = std::min(scale, room.y / size.y);
  const Vec2 half = size * (0.5f * scale);
  const Vec2 centre = wanted.center();
  Rect r{centre - half, centre + half};
  Vec2 by;
  if (r.min.x < area.min.x) by.x = area.min.x - r.min.x;
  if (r.max.x > area.max.x) by.x = area.max.x - r.max.x;
  if (r.min.y < area.min.y) by.y = area.min.y - r.min.y;
  if (r.max.y > area.max.y) by.y = area.max.y - r.max.y;
  return Shifted(r, by);
}

}  // namespace

bool RectsOverlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

Rect PlaceText(Rect wanted, Rect safe, std::optional<Rect> keepClear) {
  Rect r = FitInto(wanted, safe);
  if (!keepClear || !RectsOverlap(r, *keepClear)) return r;
  const Rect& c = *keepClear;
  const Vec2 moves[] = {
      {0, c.min.y - r.max.y},  // below
      {c.min.x - r.max.x, 0},  // to its left
      {c.max.x - r.min.x, 0},  // to its right
      {0, c.max.y - r.min.y},  // above
  };
  std::optional<Rect> best;
  float bestLength = 0;
  for (Vec2 by : moves) {
    const Rect moved = Shifted(r, by);
    if (!Inside(moved, safe) || RectsOverlap(moved, c)) continue;
    if (!best || by.Length() < bestLength) {
      best = moved;
      bestLength = by.Length();
    }
  }
  if (best) return *best;
  // Too large to go round it: the larger free band of the safe area.
  const Rect below{safe.min, {safe.max.x, std::clamp(c.min.y, safe.min.y, safe.max.y)}};
  const Rect left{safe.min, {std::clamp(c.min.x, safe.min.x, safe.max.x), safe.max.y}};
  const float belowArea = below.size().x * below.size().y;
  const float leftArea = left.size().x * left.size().y;
  return FitInto(r, belowArea >= leftArea ? below : left);
}
