/*
 * Checks Triangulate, which returns corner indices in threes, by comparing the triangles' areas
 * with the outline's. Area gives the expected total without regard to winding, while TriangleArea
 * keeps its sign so that the direction of each triangle can be checked too.
 */
#include "engine/render_sdl/triangulate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Shoelace sum: j trails i by one and starts at the last corner, which closes the outline. The
// absolute value makes either winding give the same area.
float Area(const std::vector<Vec2>& p) {
  float a = 0;
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
    a += p[j].x * p[i].y - p[i].x * p[j].y;
  return std::abs(a) * 0.5f;
}

// Positive when a, b, c run counter-clockwise: (0,0), (2,0), (2,2) gives 2, and swapping two
// corners gives -2.
float TriangleArea(Vec2 a, Vec2 b, Vec2 c) {
  return ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
}

TEST(Triangulate, CoversConvexAndConcaveOutlinesInEitherWinding) {
  struct Case {
    std::string name;
    std::vector<Vec2> corners;
  } cases[] = {
      {"square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
      {"L shape", {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}},
      {"L shape clockwise", {{0, 3}, {1, 3}, {1, 1}, {3, 1}, {3, 0}, {0, 0}}},
      {"comb",
       {{0, 0},
        {5, 0},
        {5, 3},
        {4, 3},
        {4, 1},
        {3, 1},
        {3, 3},
        {2, 3},
        {2, 1},
        {1, 1},
        {1, 3},
        {0, 3}}},
  };
  for (const Case& c : cases) {
    std::vector<int> idx = Triangulate(c.corners);
    // A simple outline of n corners splits into n - 2 triangles, so the six-cornered L gives 12
    // indices. The loop below reads three at a time and relies on this.
    ASSERT_EQ(idx.size(), (c.corners.size() - 2) * 3) << c.name;
    float sum = 0;
    for (std::size_t i = 0; i < idx.size(); i += 3) {
      float a = TriangleArea(c.corners[idx[i]], c.corners[idx[i + 1]], c.corners[idx[i + 2]]);
      EXPECT_GE(a, 0) << c.name << ": every triangle counter-clockwise";
      sum += a;
    }
    EXPECT_NEAR(sum, Area(c.corners), 1e-4) << c.name << ": triangles cover the outline exactly";
  }
}

TEST(Triangulate, FewerThanThreeCornersGiveNothing) {
  EXPECT_TRUE(Triangulate({}).empty());
  EXPECT_TRUE(Triangulate({{0, 0}, {1, 1}}).empty());
}

}  // namespace
