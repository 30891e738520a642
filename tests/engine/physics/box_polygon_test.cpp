/*
 * Holds SetBoxPolygon to the result of Box2D's own b2PolygonShape::Set over 20000 random boxes,
 * then feeds it corner lists that it must refuse. BoxCorners makes the input, BySet the reference
 * shape, and SameBits compares the two. The refusal test uses SameBits as well, to show that a
 * refused call leaves the shape unchanged.
 */
#include "engine/physics/box_polygon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

/// Box2D's own polygon for the corners.
b2PolygonShape BySet(const b2Vec2* corners) {
  b2PolygonShape shape;
  shape.Set(corners, 4);
  return shape;
}

// Uses memcmp for the coordinates because == would let 0 and -0 pass as equal. It compares four
// vertices and normals whatever m_count says, so it suits four-cornered shapes only.
bool SameBits(const b2PolygonShape& a, const b2PolygonShape& b) {
  return a.m_count == b.m_count && a.m_radius == b.m_radius &&
         std::memcmp(&a.m_centroid, &b.m_centroid, sizeof a.m_centroid) == 0 &&
         std::memcmp(a.m_vertices, b.m_vertices, sizeof(b2Vec2) * 4) == 0 &&
         std::memcmp(a.m_normals, b.m_normals, sizeof(b2Vec2) * 4) == 0;
}

/// The corners of a box as ColliderShape::SetBox makes them, placed at origin.
void BoxCorners(b2Vec2 center, b2Vec2 half, b2Vec2 origin, b2Vec2* out) {
  // Counterclockwise from the lower left corner. SetBoxPolygon depends on this order and refuses
  // the same square listed from another corner.
  const b2Vec2 offsets[4] = {
      {-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
  for (int i = 0; i < 4; ++i) {
    // The center is added first and the origin second, in two steps: float sums grouped
    // differently can round differently, and the comparison is exact.
    const b2Vec2 local(center.x + offsets[i].x, center.y + offsets[i].y);
    out[i] = b2Vec2(origin.x + local.x, origin.y + local.y);
  }
}

TEST(BoxPolygon, MatchesBox2DsPolygonToTheBit) {
  std::mt19937 random(16);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  auto between = [&](float low, float high) { return low + (high - low) * unit(random); };
  for (int i = 0; i < 20000; ++i) {
    // Sides from just above the linear slop to stage-sized blocks, anywhere
    // from the origin to far out, on either side.
    const float size = i % 4 == 0 ? between(0.0052f, 0.05f) : between(0.05f, 40.0f);
    // The half side is at least half of size, so the shortest full side is 2 * 0.5 * 0.0052 =
    // 0.0052, just over Box2D's slop of 0.005.
    const b2Vec2 half(size * between(0.5f, 1.0f), size * between(0.5f, 1.0f));
    const b2Vec2 center(between(-3, 3) * static_cast<float>(i % 3), between(-3, 3));
    const b2Vec2 origin =
        i % 5 == 0 ? b2Vec2(0, 0) : b2Vec2(between(-500, 500), between(-500, 500));
    b2Vec2 corners[4];
    BoxCorners(center, half, origin, corners);
    b2PolygonShape fast;
    ASSERT_TRUE(SetBoxPolygon(fast, corners, 4)) << i;
    ASSERT_TRUE(SameBits(fast, BySet(corners))) << "box " << i << " half " << half.x << " "
                                                << half.y << " at " << origin.x << " " << origin.y;
  }
}

struct NotABox {
  const char* name;
  b2Vec2 corners[4];
  int count;
};

void PrintTo(const NotABox& c, std::ostream* os) {
  *os << c.name;
}

class BoxPolygonRefuses : public testing::TestWithParam<NotABox> {};

TEST_P(BoxPolygonRefuses, AndLeavesTheShapeAlone) {
  const NotABox& c = GetParam();
  b2PolygonShape shape;
  // A valid 2 by 2 box to start from, so that even a partial write by a refused call would show.
  shape.SetAsBox(1, 1);
  const b2PolygonShape before = shape;
  EXPECT_FALSE(SetBoxPolygon(shape, c.corners, c.count));
  EXPECT_TRUE(SameBits(shape, before));
}

INSTANTIATE_TEST_SUITE_P(
    Corners, BoxPolygonRefuses,
    testing::Values(NotABox{"Triangle", {{0, 0}, {1, 0}, {1, 1}, {}}, 3},
                    NotABox{"Rotated", {{0, -1}, {1, 0}, {0, 1}, {-1, 0}}, 4},
                    NotABox{"Clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 4},
                    NotABox{"StartsElsewhere", {{1, 0}, {1, 1}, {0, 1}, {0, 0}}, 4},
                    NotABox{"Trapezoid", {{0, 0}, {2, 0}, {2, 1}, {0.5f, 1}}, 4},
                    NotABox{"ThinnerThanAWeld", {{0, 0}, {1, 0}, {1, 0.004f}, {0, 0.004f}}, 4}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
