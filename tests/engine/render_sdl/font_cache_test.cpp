/*
 * Checks that FontCache's MeasureLine predicts the width Line later draws, without adding a
 * rendered line to the cache. Each case measures first, then renders, then lets the line expire.
 */
#include "engine/render_sdl/font_cache.h"

#include <gtest/gtest.h>

#include "engine/render_sdl/offscreen_target.h"

namespace {

TEST(FontCacheTest, MeasuresALineAsWideAsItIsDrawnWithoutRenderingIt) {
  OffscreenTarget target{64, 64};
  FontCache fonts(target.renderer());
  ASSERT_TRUE(fonts.ok());
  struct Case {
    const char* text;
    float pixels;
  } cases[] = {
      {"Stage 12", 28},     {"Waiting for 24.00", 24.5f}, {"Power 3.5", 17},       {"i", 9},
      {"Hôtel · Café", 40}, {"WWWWWWWWWW", 13.3f},        {"Reward earned!", 200},
  };
  for (const Case& c : cases) {
    const float measured = fonts.MeasureLine(c.text, c.pixels);
    EXPECT_EQ(fonts.cachedLineCount(), 0) << c.text << ": measuring rendered the line";
    const TextLine& line = fonts.Line(c.text, c.pixels);
    ASSERT_GT(line.lineSkip, 0) << c.text;
    // A cached line is scaled by the wanted size over its own line skip, so its width must be
    // scaled alike before comparing.
    EXPECT_FLOAT_EQ(measured, line.size.x * c.pixels / line.lineSkip) << c.text;
    fonts.EndFrame();
    // The next case expects an empty cache before it renders, so this one's line must have aged
    // out by then.
    for (int i = 0; i < 100; ++i) fonts.EndFrame();  // the drawn line is dropped again
  }
  EXPECT_EQ(fonts.MeasureLine("", 20), 0);
  EXPECT_EQ(fonts.MeasureLine("Stage", 0.5f), 0);
}

}  // namespace
