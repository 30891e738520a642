#include "engine/render_sdl/sdl_canvas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render_sdl/font_cache.h"
#include "engine/render_sdl/offscreen_target.h"
#include "engine/render_sdl/stamp_cache.h"

namespace {

constexpr int kSize = 200;
constexpr Color kGround{0.2f, 0.4f, 0.6f, 1};

struct Target {
  OffscreenTarget target{kSize, kSize};
  StampCache stamps{target.renderer()};
  SdlCanvas Canvas(bool withStamps) {
    // As the scene renderer draws: translucent shapes blend.
    SDL_SetRenderDrawBlendMode(target.renderer(), SDL_BLENDMODE_BLEND);
    SdlCanvas canvas(target.renderer(), kSize, kSize, withStamps ? &stamps : nullptr);
    canvas.FillRect({0, 0}, {kSize, kSize}, kGround);
    return canvas;
  }
  void Present() { SDL_RenderPresent(target.renderer()); }
  Color At(float x, float y) const { return target.PixelAt({x + 0.5f, y + 0.5f}); }
};

float Distance(Color a, Color b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

}  // namespace

// Shapes of many corners are filled as strips: every pixel inside gets the
// colour blended once (a seam blended twice or left out would show), and
// nothing outside is touched.
TEST(SdlCanvas, ATranslucentRoundedRectBlendsEveryInsidePixelOnce) {
  Target t;
  SdlCanvas canvas = t.Canvas(false);
  const Color half{1, 1, 1, 0.5f};
  canvas.FillRoundedRect({20.3f, 30.7f}, {170.6f, 150.2f}, 18, half);
  t.Present();
  const Color blended = Color::Lerp(kGround, Color{1, 1, 1, 1}, 0.5f);
  int wrong = 0;
  for (int y = 34; y < 147; ++y)
    for (int x = 24; x < 167; ++x) {
      bool corner = (x < 40 || x > 151) && (y < 50 || y > 131);
      if (!corner) wrong += Distance(t.At(x, y), blended) > 0.03f;
    }
  EXPECT_EQ(wrong, 0);
  for (Vec2 outside : {Vec2{21, 31}, Vec2{169, 149}, Vec2{10, 100}, Vec2{100, 160}})
    EXPECT_LT(Distance(t.At(outside.x, outside.y), kGround), 0.01f)
        << outside.x << " " << outside.y;
}

// A translucent dot is copied from a stamp: the same disc, the same blend,
// where the triangles would have put it.
TEST(SdlCanvas, AStampedDiscMatchesTheDrawnOne) {
  for (float radius : {2.6f, 7.25f, 14.0f}) {
    SCOPED_TRACE(radius);
    Target drawn, stamped;
    const Color ink{1, 0.9f, 0.2f, 0.6f};
    drawn.Canvas(false).FillCircle({100.4f, 90.7f}, radius, ink);
    stamped.Canvas(true).FillCircle({100.4f, 90.7f}, radius, ink);
    drawn.Present();
    stamped.Present();
    EXPECT_EQ(stamped.stamps.size(), 1);
    int inked = 0, differ = 0;
    for (int y = 60; y < 120; ++y)
      for (int x = 70; x < 130; ++x) {
        Color a = drawn.At(x, y), b = stamped.At(x, y);
        inked += Distance(a, kGround) > 0.05f;
        differ += Distance(a, b) > 0.05f;
      }
    EXPECT_GT(inked, 0);
    // Only the rim may differ, by the half pixel the stamp is placed to.
    EXPECT_LE(differ, static_cast<int>(2 * 3.1416f * radius * 1.5f) + 4) << inked;
  }
}

// Text drawn at a steady size is copied from a copy at that size; drawn
// while it grows, it is scaled each frame. Both show the same glyphs.
TEST(SdlCanvas, SteadyAndGrowingTextShowTheSameGlyphs) {
  Target t;
  FontCache fonts(t.target.renderer());
  ASSERT_TRUE(fonts.ok());
  int lit[2] = {0, 0};
  for (int frame = 0; frame < 3; ++frame) {
    SdlCanvas canvas = t.Canvas(false);
    // A second line grows every frame beside the steady one.
    fonts.DrawBlock(canvas, "Stage 12", {10, 150}, TextAnchor::UpperLeft, 28, Color{1, 1, 1, 1});
    fonts.DrawBlock(canvas, "Stage 12", {10, 80}, TextAnchor::UpperLeft, 26.0f + frame,
                    Color{1, 1, 1, 1});
    t.Present();
    fonts.EndFrame();
    if (frame == 2) {
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
          if (Distance(t.At(x, y), Color{1, 1, 1, 1}) < 0.3f) ++lit[y > 115 ? 0 : 1];
    }
  }
  // White ink over the text's box: the same text at nearly the same size.
  EXPECT_GT(lit[0], 300);
  EXPECT_NEAR(static_cast<double>(lit[1]) / lit[0], 1.0, 0.25);
}
