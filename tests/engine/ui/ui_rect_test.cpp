/*
 * Checks the screen rectangles that UIRect computes under a Canvas. Each table row sets the screen
 * size, the canvas match and one rect's layout fields, and the parameterised test compares the
 * four resulting edges with hand-worked pixels. A separate test nests one rect in another, to
 * cover parent-relative layout and local scale.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"

namespace {

// One layout and its expected result. The inputs are in canvas units and expected is in screen
// pixels, so the two differ by the canvas scale.
struct LayoutCase {
  const char* name;
  int screenW, screenH;
  float match;
  Vec2 anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
  Rect expected;  // screen pixels
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.name;
}

class UIRectLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(UIRectLayout, ScreenRect) {
  const LayoutCase& c = GetParam();
  Engine engine;
  Screen::SetSize(c.screenW, c.screenH);
  GameObject& root = GameObject::Create("Canvas");
  root.AddComponent<Canvas>().matchWidthOrHeight = c.match;  // made for 720x1280
  GameObject& o = GameObject::Create("r", &root);
  UIRect& r = o.AddComponent<UIRect>();
  r.anchorMin = c.anchorMin;
  r.anchorMax = c.anchorMax;
  r.anchoredPosition = c.anchoredPosition;
  r.sizeDelta = c.sizeDelta;
  r.pivot = c.pivot;
  Rect got = r.ScreenRect();
  // The edges are compared with a tolerance because scaling and anchoring are done in floating
  // point.
  EXPECT_NEAR(got.min.x, c.expected.min.x, 1e-3);
  EXPECT_NEAR(got.min.y, c.expected.min.y, 1e-3);
  EXPECT_NEAR(got.max.x, c.expected.max.x, 1e-3);
  EXPECT_NEAR(got.max.y, c.expected.max.y, 1e-3);
}

// Centred: the anchor is at (360, 640), and half of 100x50 either side gives 310..410 and
// 615..665. With stretched anchors sizeDelta is added to the parent size: 720 - 20 = 700 wide,
// hence 10..710. At 1440x2560 the scale is 2, so the offset 10 becomes 20 pixels and the centre x
// is 740; the width 100 becomes 200, giving 640..840.
INSTANTIATE_TEST_SUITE_P(
    Cases, UIRectLayout,
    ::testing::Values(LayoutCase{"Centred",
                                 720,
                                 1280,
                                 0,
                                 {.5f, .5f},
                                 {.5f, .5f},
                                 {0, 0},
                                 {100, 50},
                                 {.5f, .5f},
                                 {{310, 615}, {410, 665}}},
                      LayoutCase{"StretchedWithMargin",
                                 720,
                                 1280,
                                 0,
                                 {0, 0},
                                 {1, 1},
                                 {0, 0},
                                 {-20, -40},
                                 {.5f, .5f},
                                 {{10, 20}, {710, 1260}}},
                      LayoutCase{"TopRightCornerPivot",
                                 720,
                                 1280,
                                 0,
                                 {1, 1},
                                 {1, 1},
                                 {-10, -10},
                                 {100, 50},
                                 {1, 1},
                                 {{610, 1220}, {710, 1270}}},
                      LayoutCase{"DoubleScreenScalesTwice",
                                 1440,
                                 2560,
                                 0,
                                 {.5f, .5f},
                                 {.5f, .5f},
                                 {10, 0},
                                 {100, 50},
                                 {.5f, .5f},
                                 {{640, 1230}, {840, 1330}}},
                      // Wider screen matched on height: scale 1, the canvas is 1080 wide.
                      LayoutCase{"MatchHeight",
                                 1080,
                                 1280,
                                 1,
                                 {.5f, 0},
                                 {.5f, 0},
                                 {0, 0},
                                 {100, 100},
                                 {.5f, 0},
                                 {{490, 0}, {590, 100}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UIRect, ChildIsLaidOutInItsParentAndScaledAboutItsPivot) {
  Engine engine;
  Screen::SetSize(720, 1280);
  GameObject& root = GameObject::Create("Canvas");
  root.AddComponent<Canvas>();
  GameObject& panel = GameObject::Create("Panel", &root);
  UIRect& p = panel.AddComponent<UIRect>();
  // Anchors and pivot at the lower left corner make the panel cover 100..300 on both axes.
  p.anchorMin = p.anchorMax = {0, 0};
  p.pivot = {0, 0};
  p.anchoredPosition = {100, 100};
  p.sizeDelta = {200, 200};
  GameObject& child = GameObject::Create("Child", &panel);
  UIRect& c = child.AddComponent<UIRect>();
  // Unscaled, the child fills the panel. Halving it about its centre (200, 200) leaves 100 units a
  // side, 150..250.
  c.Stretch();
  child.transform().SetLocalScale({0.5f, 0.5f, 1});
  EXPECT_EQ(c.ScreenRect(), (Rect{{150, 150}, {250, 250}}));
}

}  // namespace
