#include "app/window/letterbox.h"

#include <gtest/gtest.h>

namespace {

TEST(Letterbox, FitsThePortraitScreenCentredWithBars) {
  struct Case {
    int windowWidth, windowHeight;
    Letterbox expected;
  } cases[] = {
      {540, 960, {0, 0, 540, 960}},      // exact
      {1080, 1920, {0, 0, 1080, 1920}},  // same aspect, larger
      {1000, 960, {230, 0, 540, 960}},   // wide: bars left and right
      {540, 1200, {0, 120, 540, 960}},   // tall: bars above and below
      {270, 100, {107, 0, 56, 100}},     // tiny and wide
      {0, 0, {0, 0, 1, 1}},              // never empty
  };
  for (const Case& c : cases) {
    Letterbox b = Letterbox::Fit(c.windowWidth, c.windowHeight, 540, 960);
    EXPECT_EQ(b.x, c.expected.x) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(b.y, c.expected.y) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(b.width, c.expected.width) << c.windowWidth << "x" << c.windowHeight;
    EXPECT_EQ(b.height, c.expected.height) << c.windowWidth << "x" << c.windowHeight;
  }
}

TEST(Letterbox, MapsWindowPointsToScreenPointsWithYUp) {
  Letterbox b = Letterbox::Fit(1000, 960, 540, 960);  // game area from x = 230
  EXPECT_EQ(b.ToScreen(230, 960), (Vec2{0, 0}));      // bottom-left corner
  EXPECT_EQ(b.ToScreen(770, 0), (Vec2{540, 960}));    // top-right corner
  EXPECT_EQ(b.ToScreen(500, 480), (Vec2{270, 480}));
  EXPECT_TRUE(b.Contains(230, 0));
  EXPECT_FALSE(b.Contains(229, 500));  // on the left bar
  EXPECT_FALSE(b.Contains(770, 500));  // on the right bar
}

}  // namespace
