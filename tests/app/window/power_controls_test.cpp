/*
 * Checks the power buttons' presses and places, and when the controls are drawn. The press test
 * works on PowerControls alone, with counters as its actions; the drawing test reads one pixel of
 * the meter from screenshots. The controls need both the visible flag and a game in play to show.
 */
#include "app/window/power_controls.h"

#include <gtest/gtest.h>

#include "app/window/screenshot_writer.h"
#include "engine/render_sdl/offscreen_target.h"
#include "testing/render_test_scene.h"
#include "tests/app/window/loaded_game.h"
#include "tests/app/window/phone_window.h"
#include "tests/app/window/temp_folder.h"

namespace {

TEST(PowerControls, PressesOnTheButtonsRunTheirActionsAndNothingElse) {
  int ups = 0, downs = 0;
  PowerControls power;
  power.up = [&] { ++ups; };
  power.down = [&] { ++downs; };
  Rect minus = PowerControls::MinusButton(kW, kH), plus = PowerControls::PlusButton(kW, kH);
  EXPECT_FALSE(power.HandlePress(plus.center(), kW, kH)) << "hidden controls take nothing";
  power.visible = true;
  // The counts are running totals, so the cases depend on their order. The first expects 1 up,
  // which also shows that the press on the hidden button above ran nothing.
  struct Case {
    Vec2 at;
    bool taken;
    int ups, downs;
  } cases[] = {
      {plus.center(), true, 1, 0},
      {minus.center(), true, 1, 1},
      {minus.min, true, 1, 2},  // edges count
      {{kW / 2.0f, kH / 2.0f}, false, 1, 2},
      {{plus.max.x + 1, plus.center().y}, false, 1, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(power.HandlePress(c.at, kW, kH), c.taken) << c.at.x << "," << c.at.y;
    EXPECT_EQ(ups, c.ups);
    EXPECT_EQ(downs, c.downs);
  }
  EXPECT_LT(minus.max.x, plus.min.x) << "minus left of plus, apart";
  Rect meter = PowerControls::Meter(kW, kH);
  EXPECT_LT(minus.max.x, meter.min.x) << "minus left of the meter";
  EXPECT_GT(plus.min.x, meter.max.x) << "plus right of the meter";
  EXPECT_GT(minus.min.y, 75) << "above the banner's strip";
  EXPECT_LT(minus.max.y, kH * 0.2f) << "at the bottom, out of the play area";
}

// Inside the meter's rounded left end, off its label: the pill's white there.
bool PillDrawn(ScreenshotWriter& shots) {
  // Writes a new screenshot on each call, so a changed flag is seen; the point is 8% in from the
  // left at half the meter's height.
  Rect meter = PowerControls::Meter(kW, kH);
  Vec2 corner = meter.min + Vec2{meter.size().x * 0.08f, meter.size().y * 0.5f};
  EXPECT_FALSE(shots.WriteNow().empty());
  Color c = shots.target().PixelAt(corner);
  return c.r > 0.9f && c.g > 0.9f && c.b > 0.85f;
}

TEST(PowerControls, AreDrawnInScreenshotsWhenShownWhileTheGameIsInPlay) {
  TempFolder dir;
  {
    // The inner scope ends this game and its engine before the plain scene gets an engine of its
    // own.
    LoadedGame game;
    ScreenshotWriter shots(dir.path, 0);
    EXPECT_FALSE(PillDrawn(shots)) << "hidden";
    shots.ShowPowerControls(true);
    EXPECT_TRUE(PillDrawn(shots)) << "shown in the game";
  }
  // A scene without the game (as the publisher's splash): no meter to show.
  Engine engine;
  RenderTestScene scene(engine);
  ScreenshotWriter shots(dir.path, 0);
  // The flag is on again, so only the lack of a game can keep the pill away.
  shots.ShowPowerControls(true);
  EXPECT_FALSE(PillDrawn(shots)) << "shown, on a scene without the game";
}

}  // namespace
