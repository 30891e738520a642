/*
 * Checks text placement first as plain rectangle arithmetic, then in the loaded game by counting
 * red pixels in screenshots. The fixture moves the text's anchor to a screen point and takes the
 * red that appears when the text turns opaque as its visible part. The rectangle reported by the
 * drawer is then tested against the screen, the button and the power meter.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/window/frame_drawer.h"
#include "app/window/power_controls.h"
#include "app/window/screenshot_writer.h"
#include "app/window/text_placement.h"
#include "engine/camera/camera_brain.h"
#include "engine/render/text_mesh.h"
#include "engine/render_sdl/offscreen_target.h"
#include "engine/ui/ui_rect.h"
#include "sdk/extras/cp_button.h"
#include "tests/app/window/loaded_game.h"
#include "tests/app/window/temp_folder.h"

namespace {

std::string Describe(const Rect& r) {
  return "(" + std::to_string(r.min.x) + ", " + std::to_string(r.min.y) + ") - (" +
         std::to_string(r.max.x) + ", " + std::to_string(r.max.y) + ")";
}

struct PlacementCase {
  const char* what;
  Rect wanted;
  Rect expected;
};

// A 500 x 900 safe area from (20, 20) and a button top right.
constexpr Rect kSafe{{20, 20}, {520, 920}};
// Within the safe area this leaves 380 units free to the left, 20 to the right, 100 above and 680
// below, so the way out depends on the text's size.
constexpr Rect kButton{{400, 700}, {500, 820}};

TEST(PlaceText, KeepsTheTextInsideTheSafeAreaAndClearOfTheButtonWithTheLeastMove) {
  // In the scaled case a 1000 x 100 text is halved to 500 x 50 about (0, 150), giving x from -250
  // to 250, then moved right by 270. On the button's lower edge, 20 down beats 80 to the left.
  const PlacementCase cases[] = {
      {"inside and clear: unchanged", {{100, 300}, {300, 400}}, {{100, 300}, {300, 400}}},
      {"past the left edge: moved in", {{-80, 300}, {120, 400}}, {{20, 300}, {220, 400}}},
      {"past the top and the right", {{450, 880}, {600, 960}}, {{370, 840}, {520, 920}}},
      {"wider than the screen: scaled down about its centre, then moved in",
       {{-500, 100}, {500, 200}},
       {{20, 125}, {520, 175}}},
      {"on the button's lower edge: moved below it",
       {{380, 680}, {480, 720}},
       {{380, 660}, {480, 700}}},
      {"on the button's left edge: moved beside it",
       {{300, 740}, {420, 800}},
       {{280, 740}, {400, 800}}},
      {"wide, under the button: below it, the only way that fits",
       {{100, 760}, {520, 900}},
       {{100, 560}, {520, 700}}},
  };
  for (const PlacementCase& c : cases) {
    const Rect got = PlaceText(c.wanted, kSafe, kButton);
    EXPECT_EQ(got, c.expected) << c.what << ": " << Describe(got);
    EXPECT_FALSE(RectsOverlap(got, kButton)) << c.what;
  }
}

TEST(PlaceText, ATextTooLargeToGoRoundTheButtonIsFittedIntoTheLargerFreeBand) {
  // 500 wide and 800 tall: no move keeps it clear of the button.
  const Rect got = PlaceText({{20, 100}, {520, 900}}, kSafe, kButton);
  EXPECT_FALSE(RectsOverlap(got, kButton)) << Describe(got);
  EXPECT_TRUE(kSafe.Contains(got.min) && kSafe.Contains(got.max)) << Describe(got);
  // Which band was chosen is left open, but both sides must shrink by the same factor to keep the
  // ratio of 0.625.
  EXPECT_NEAR(got.size().x / got.size().y, 500.0f / 800, 1e-4) << "its shape is kept";
}

// The welcome text's fill: the furnace's red.
bool IsWelcomeRed(Color c) {
  return c.r > 0.8f && c.g < 0.4f && c.b < 0.3f;
}

// Samples every second pixel both ways, about a quarter of the picture, and includes any red in
// the scene. Counts are comparable only between pictures of the same size.
int RedPixels(const OffscreenTarget& shot) {
  int n = 0;
  for (int y = 0; y < shot.height(); y += 2)
    for (int x = 0; x < shot.width(); x += 2)
      n += IsWelcomeRed(shot.PixelAt({static_cast<float>(x), static_cast<float>(y)}));
  return n;
}

// The real game with its welcome text faded in, seen from where the camera
// would leave it: the text's anchor at a point of the 540 x 960 screen.
class WelcomeText : public ::testing::Test {
 protected:
  void SetUp() override {
    // The game member is already built when SetUp runs; the seed makes the button's random choices
    // repeatable from here on.
    Brindlo::CPButton::SetRandomSeed(1);
    game.engine.Frame(1.0 / 60);
    text = game.gm().WelcomeHellText.Get();
    ASSERT_TRUE(text);
  }
  // The text's pixels: the red of a picture with it less the red without it.
  int TextPixelsAt(Vec2 screen) {
    const Vec3 world = text->transform().position();
    Vec3 at = CameraBrain::Main()->ScreenToWorld(screen);
    text->transform().SetPosition({at.x, at.y, world.z});
    text->color.a = 0;
    // No engine frame runs between the two pictures, so the scene's own red cancels out. The
    // opaque picture comes last, so the drawer's rectangle read afterwards belongs to it.
    const int without = RedPixels(Take());
    text->color.a = 1;
    return RedPixels(Take()) - without;
  }
  const OffscreenTarget& Take() {
    EXPECT_FALSE(shots.WriteNow().empty());
    return shots.target();
  }
  Rect Button() const {
    GameObject* button = game.gm().EndingText->gameObject().parent()->Find("CPButton");
    EXPECT_TRUE(button && button->GetComponent<Brindlo::CPButton>());
    // ASSERT cannot be used in a function that returns a value, so a missing button is recorded as
    // a failure and yields an empty rectangle.
    return button ? button->GetComponent<UIRect>()->ScreenRect() : Rect{};
  }

  // Members are destroyed in reverse order, so the writer goes before its folder, and both go
  // before the game.
  LoadedGame game;
  TempFolder dir;
  ScreenshotWriter shots{dir.path, 0, nullptr, 540, 960};
  TextMesh* text = nullptr;
};

TEST_F(WelcomeText, ReadsWholeInsideTheScreenAndClearOfTheButtonAndThePowerMeter) {
  const int whole = TextPixelsAt({270, 480});
  ASSERT_GT(whole, 200) << "the text is drawn in the middle of the screen";
  const Rect screen{{0, 0}, {540, 960}}, button = Button();
  struct Case {
    const char* where;
    Vec2 anchor;
  } cases[] = {
      {"on the left edge", {0, 600}},
      {"on the right edge", {540, 400}},
      {"under the cross-promotion button", button.center()},
      {"on the top edge", {270, 960}},
      {"in the bottom left corner", {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const int seen = TextPixelsAt(c.anchor);
    EXPECT_GT(seen, whole * 0.9) << "the text is cut off or hidden";
    std::optional<Rect> drawn = shots.drawer().art().welcomeTextRect();
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(screen.Contains(drawn->min) && screen.Contains(drawn->max)) << Describe(*drawn);
    EXPECT_FALSE(RectsOverlap(*drawn, button)) << Describe(*drawn) << " " << Describe(button);
    EXPECT_FALSE(RectsOverlap(*drawn, PowerControls::Meter(540, 960))) << Describe(*drawn);
  }
}

}  // namespace
