/*
 * Turns a chain of bone positions into a painted fish. PaintFish first makes sure the chain has a
 * direction, then BuildBody lengthens, scales and smooths it into a Body: a centre line with a
 * normal and a half-thickness at each sample. The fins, the eye and the skin are all placed from
 * that Body, so they bend with it. Painting runs from back to front: the grown outlines, the tail
 * and dorsal fin, the shaded body, and last the pectoral fin and the eye.
 */
#include "app/window/fish_painter.h"

#include <algorithm>
#include <cmath>

#include "app/window/stage_palette.h"
#include "app/window/unit_vector.h"
#include "engine/render_sdl/sdl_canvas.h"

namespace {

// Gives 19 points per spine. The dorsal fin, pectoral fin and eye pick theirs as percentages of
// that count, rounded down: 30 percent is 19 * 30 / 100, index 5. With far fewer samples these
// indices would fall together.
constexpr int kSamples = 18;
// World units: the head reaches this far ahead of the root body, the tail's
// base this far behind the last bone.
constexpr float kHeadReach = 0.26f, kTailReach = 0.12f;
// Widest half-thickness as a share of the length.
constexpr float kThickness = 0.19f;
constexpr float kFishOutline = 2.5f;

Vec2 Perp(Vec2 v) {
  return {-v.y, v.x};
}

// The curve passes through p1 at t = 0 and p2 at t = 1; p0 and p3 shape its slope there.
Vec2 CatmullRom(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t) {
  float t2 = t * t, t3 = t2 * t;
  return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 +
          (p1 * 3 - p0 - p2 * 3 + p3) * t3) *
         0.5f;
}

// Points along a smooth curve through the chain, head tip first.
std::vector<Vec2> Spine(const std::vector<Vec2>& p) {
  // Distance along the chain up to each point, so that samples are spaced by length and not by
  // bone. With points at 0, 10 and 30, the sample at 15 falls in the second segment at t = (15 -
  // 10) / 20 = 0.25.
  std::vector<float> along(p.size(), 0);
  for (std::size_t i = 1; i < p.size(); ++i) along[i] = along[i - 1] + (p[i] - p[i - 1]).Length();
  std::vector<Vec2> out;
  float total = std::max(along.back(), 1e-3f);
  std::size_t seg = 0;
  for (int s = 0; s <= kSamples; ++s) {
    float d = total * static_cast<float>(s) / kSamples;
    while (seg + 2 < p.size() && along[seg + 1] < d) ++seg;
    float len = std::max(along[seg + 1] - along[seg], 1e-4f);
    float t = std::clamp((d - along[seg]) / len, 0.0f, 1.0f);
    // At either end of the chain the end point stands in for the missing neighbour.
    Vec2 p0 = p[seg == 0 ? 0 : seg - 1], p3 = p[std::min(seg + 2, p.size() - 1)];
    out.push_back(CatmullRom(p0, p[seg], p[seg + 1], p3, t));
  }
  return out;
}

// Half-thickness along the body, u from 0 (nose) to 1 (tail base).
float Profile(float u) {
  // Starts at 0.08, which leaves the nose blunt. Both branches meet at 1 for u = 0.32, and the
  // tail base keeps 0.28.
  if (u < 0.32f) return std::sqrt(u / 0.32f) * 0.92f + 0.08f;
  return 1.0f - 0.72f * std::pow((u - 0.32f) / 0.68f, 1.3f);
}

// The three lists run in step, one entry per spine sample with the nose first. Radius and length
// are in screen pixels.
struct Body {
  std::vector<Vec2> centre, normal;
  std::vector<float> radius;
  float length = 0;
};

Body BuildBody(const FishPose& pose) {
  // Head tip and tail base extend the chain, then it is scaled about its middle.
  std::vector<Vec2> chain = pose.chain;
  float ppu = pose.pixelsPerUnit;
  // A direction needs two separate points at each end, which PaintFish ensures before the call.
  Vec2 forward = Unit(chain[0] - chain[1]);
  Vec2 back = Unit(chain.back() - chain[chain.size() - 2]);
  chain.insert(chain.begin(), chain[0] + forward * (kHeadReach * ppu));
  chain.push_back(chain.back() + back * (kTailReach * ppu));
  Vec2 mid = (chain.front() + chain.back()) * 0.5f;
  float stretch = 1 - 0.18f * pose.squash, widen = 1 + 0.3f * pose.squash;
  for (Vec2& p : chain) p = mid + (p - mid) * (kFishDrawScale * stretch);
  Body b;
  b.centre = Spine(chain);
  for (std::size_t i = 1; i < b.centre.size(); ++i)
    b.length += (b.centre[i] - b.centre[i - 1]).Length();
  // The length was measured after the squash, so dividing by stretch goes back to the length at
  // rest. A fish 100 pixels long at rest is 82 at full squash, while its widest half-thickness
  // grows from 19 to 24.7.
  float widest = kThickness * b.length / stretch * widen;
  std::size_t n = b.centre.size();
  for (std::size_t i = 0; i < n; ++i) {
    Vec2 d = Unit(b.centre[i == 0 ? 0 : i - 1] - b.centre[std::min(i + 1, n - 1)]);
    b.normal.push_back(Perp(d));  // the fish's back side when it swims to the right
    b.radius.push_back(widest * Profile(static_cast<float>(i) / static_cast<float>(n - 1)));
  }
  return b;
}

// Fills the ring as a strip between its two halves (it is not convex).
void FillBand(SdlCanvas& canvas, const Body& b, float extra, Color color) {
  std::vector<Vec2> pts;
  std::vector<Color> colors;
  std::vector<int> idx;
  for (std::size_t i = 0; i < b.centre.size(); ++i) {
    pts.push_back(b.centre[i] + b.normal[i] * (b.radius[i] + extra));
    pts.push_back(b.centre[i] - b.normal[i] * (b.radius[i] + extra));
    colors.insert(colors.end(), {color, color});
    if (i == 0) continue;
    int k = static_cast<int>(i) * 2;
    // Even points lie on the back side, odd ones on the belly side; two triangles join this pair
    // to the one before.
    idx.insert(idx.end(), {k - 2, k - 1, k, k - 1, k + 1, k});
  }
  canvas.FillMesh(pts, colors, idx);
  // The nose cap.
  std::vector<Vec2> cap;
  Vec2 nose = b.centre[0], f = Unit(b.centre[0] - b.centre[1]), n = b.normal[0];
  float r = b.radius[0] + extra;
  for (int s = 0; s <= 8; ++s) {
    // Half an ellipse from one side to the other. At both ends the cosine is zero, so the cap
    // meets the band's first pair of points.
    float a = -1.5707964f + 3.1415927f * static_cast<float>(s) / 8;
    cap.push_back(nose + f * (std::cos(a) * r * 1.6f) + n * (std::sin(a) * r));
  }
  canvas.FillConvex(cap, color);
}

// The body with its back darker and its belly light: four rows per sample.
void FillShadedBody(SdlCanvas& canvas, const Body& b, const FishLook& look) {
  const float rows[] = {1.0f, 0.2f, -0.45f, -1.0f};
  const Color shades[] = {look.back, look.body, Color::Lerp(look.body, look.belly, 0.6f),
                          look.belly};
  std::vector<Vec2> pts;
  std::vector<Color> colors;
  std::vector<int> idx;
  for (std::size_t i = 0; i < b.centre.size(); ++i) {
    for (int r = 0; r < 4; ++r) {
      pts.push_back(b.centre[i] + b.normal[i] * (b.radius[i] * rows[r]));
      colors.push_back(shades[r]);
    }
    if (i == 0) continue;
    int k = static_cast<int>(i) * 4, p = k - 4;
    for (int r = 0; r < 3; ++r)
      idx.insert(idx.end(), {p + r, p + r + 1, k + r, p + r + 1, k + r + 1, k + r});
  }
  canvas.FillMesh(pts, colors, idx);
}

std::vector<Vec2> TailFin(const Body& b, float flap, float extra) {
  // Taking the direction over three samples steadies it. n points to the same side as the body's
  // normals, so r0 and tipA are on the back side.
  Vec2 base = b.centre.back(), back = Unit(b.centre.back() - b.centre[b.centre.size() - 3]);
  Vec2 n = Perp(back) * -1;
  float len = b.length * 0.3f, spread = b.length * 0.2f;
  Vec2 turned = Unit(back + n * flap);
  Vec2 nn = Perp(turned) * -1;
  Vec2 r0 = base + n * (b.radius.back() * 0.7f);
  Vec2 r1 = base - n * (b.radius.back() * 0.7f);
  Vec2 tipA = base + turned * (len + extra) + nn * (spread + extra);
  Vec2 tipB = base + turned * (len + extra) - nn * (spread + extra);
  // Leaves extra out, so outline and fill share this point. With a body length of 100 it lies 16.5
  // behind the base and the fill's tips 30.
  Vec2 notch = base + turned * (len * 0.55f);
  return {r1 - turned * extra, tipB, notch, tipA, r0 - turned * extra};
}

// Each neighbouring pair forms a triangle with centre, so a notched shape can be filled though it
// is not convex. The last point is not joined to the first.
void FillFan(SdlCanvas& canvas, const std::vector<Vec2>& pts, Vec2 centre, Color c) {
  for (std::size_t i = 0; i + 1 < pts.size(); ++i)
    canvas.FillConvex({centre, pts[i], pts[i + 1]}, c);
}

std::vector<Vec2> DorsalFin(const Body& b, float extra) {
  std::size_t a = b.centre.size() * 30 / 100, z = b.centre.size() * 62 / 100;
  std::vector<Vec2> pts;
  for (std::size_t i = a; i <= z; ++i) {
    float u = static_cast<float>(i - a) / static_cast<float>(z - a);
    // Zero at both ends and lower towards the tail. The fin starts at 0.8 of the radius, inside
    // the body, which is painted over its base later.
    float h = std::sin(u * 3.1415927f) * (1 - 0.35f * u) * b.radius[a] * 0.75f;
    pts.push_back(b.centre[i] + b.normal[i] * (b.radius[i] * 0.8f + h + extra));
  }
  return pts;
}

void PaintEye(SdlCanvas& canvas, const Body& b, const FishLook& look) {
  std::size_t i = b.centre.size() * 13 / 100;
  // Read two samples further back, where the body is thicker; the radius at the eye itself would
  // make it smaller.
  float r = b.radius[std::min(i + 2, b.radius.size() - 1)];
  Vec2 f = Unit(b.centre[0] - b.centre[2]);
  Vec2 at = b.centre[i] + b.normal[i] * (r * 0.28f);
  float eye = std::max(3.0f, r * 0.36f);
  canvas.FillCircle(at, eye + 1.5f, look.outline);
  canvas.FillCircle(at, eye, Color{1, 1, 1, 1});
  canvas.FillCircle(at + f * (eye * 0.3f), eye * 0.62f, Hex(0x1B1B2A));
  canvas.FillCircle(at + f * (eye * 0.45f) + b.normal[i] * (eye * 0.3f),
                    std::max(1.2f, eye * 0.25f), Color{1, 1, 1, 1});
}

void PaintPectoral(SdlCanvas& canvas, const Body& b, const FishLook& look, float flap) {
  std::size_t i = b.centre.size() * 30 / 100;
  Vec2 root = b.centre[i] - b.normal[i] * (b.radius[i] * 0.25f);
  Vec2 back = Unit(b.centre[i + 1] - b.centre[i - 1]);
  float len = b.radius[i] * 0.9f;
  Vec2 tip = root + Unit(back - b.normal[i] * (0.6f + 0.25f * flap)) * len;
  Vec2 side = Perp(Unit(tip - root)) * (len * 0.28f);
  std::vector<Vec2> fin = {root + side, root - side, tip};
  canvas.FillConvex({root + side * 1.6f, root - side * 1.6f, tip + Unit(tip - root) * 2.0f},
                    look.outline);
  canvas.FillConvex(fin, look.fin);
}

}  // namespace

FishLook FishColours(bool ending) {
  FishLook hero{Hex(0xFF8A3D), Hex(0xFFD2A6), Hex(0xF26F25), Hex(0xB8451A), Hex(0xFFB070)};
  if (!ending) return hero;
  FishLook dark{Hex(0x5A4A7A), Hex(0x8A7AA6), Hex(0x44365E), Hex(0x221A33), Hex(0x6E5E92)};
  return dark;
}

void PaintFish(SdlCanvas& canvas, const FishPose& given, const FishLook& look) {
  FishPose pose = given;
  // Bones on top of each other (a fresh fish) give no direction: lay them out.
  std::vector<Vec2> chain;
  for (Vec2 p : pose.chain)
    if (chain.empty() || (p - chain.back()).Length() > 0.5f) chain.push_back(p);
  if (chain.empty()) return;
  if (chain.size() < 2) {
    Vec2 at = chain[0];
    chain = {at + Vec2{pose.pixelsPerUnit * 0.3f, 0}, at - Vec2{pose.pixelsPerUnit * 0.5f, 0}};
  }
  pose.chain = chain;
  Body b = BuildBody(pose);
  float flap = 0.25f * std::sin(pose.time * 9.0f);
  // Outline first (everything grown), then the fills.
  std::vector<Vec2> tailOut = TailFin(b, flap, kFishOutline);
  FillFan(canvas, tailOut,
          b.centre.back() - Unit(b.centre.back() - b.centre[b.centre.size() - 3]) * 2.0f,
          look.outline);
  std::vector<Vec2> dorsalOut = DorsalFin(b, kFishOutline);
  FillFan(canvas, dorsalOut, b.centre[b.centre.size() * 46 / 100], look.outline);
  FillBand(canvas, b, kFishOutline, look.outline);
  std::vector<Vec2> tail = TailFin(b, flap, 0);
  FillFan(canvas, tail,
          b.centre.back() - Unit(b.centre.back() - b.centre[b.centre.size() - 3]) * 2.0f, look.fin);
  FillFan(canvas, DorsalFin(b, 0), b.centre[b.centre.size() * 46 / 100], look.back);
  FillShadedBody(canvas, b, look);
  PaintPectoral(canvas, b, look, flap);
  PaintEye(canvas, b, look);
}
