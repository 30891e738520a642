#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/window/screenshot_writer.h"
#include "app/window/stage_palette.h"
#include "engine/camera/camera_brain.h"
#include "engine/core/app_focus.h"
#include "engine/input/pointer_input.h"
#include "engine/physics/box_collider.h"
#include "engine/render/line_renderer.h"
#include "engine/render/shape_renderer.h"
#include "engine/render_sdl/offscreen_target.h"
#include "engine/store/player_prefs.h"
#include "game/fish_controller.h"
#include "game/fishing.h"
#include "game/player.h"
#include "game/tongs.h"
#include "platform/billboard/billboard_surface.h"
#include "sdk/extras/cp_button.h"
#include "tests/app/window/loaded_game.h"
#include "tests/app/window/temp_folder.h"

namespace {

std::string Describe(Color c) {
  return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

float Brightness(Color c) {
  return (c.r + c.g + c.b) / 3;
}

// On the segment between two colours (a gradient), within tolerance.
bool Between(Color c, Color a, Color b, float tolerance = 0.08f) {
  for (int i = 0; i <= 20; ++i) {
    Color k = Color::Lerp(a, b, static_cast<float>(i) / 20);
    if (std::abs(c.r - k.r) < tolerance && std::abs(c.g - k.g) < tolerance &&
        std::abs(c.b - k.b) < tolerance)
      return true;
  }
  return false;
}

// The fish's orange: its body, back and belly shades all read as this.
bool IsFishOrange(Color c) {
  return c.r > 0.85f && c.g > 0.4f && c.g < 0.85f && c.b < 0.6f && c.r - c.b > 0.35f;
}

struct Shot {
  LoadedGame game;
  TempFolder dir;
  ScreenshotWriter shots;
  int width, height;

  Shot(int w, int h) : shots(dir.path, 0, nullptr, w, h), width(w), height(h) {
    shots.ShowPowerControls(true);
    game.engine.Frame(1.0 / 60);
  }
  const OffscreenTarget& Take() {
    EXPECT_FALSE(shots.WriteNow().empty());
    return shots.target();
  }
  Vec2 ToScreen(Vec3 world) const { return CameraBrain::Main()->WorldToScreen(world); }
  // The middle of a stage's own box, a little above its centre line (off the grain).
  // along: from -0.5 (left end) to 0.5 (right end).
  Vec2 StagePoint(int index, float along = 0) const {
    GameObject& stage = *game.gm().StageList.at(static_cast<std::size_t>(index));
    // The platform's body below its thin landing top, where there is one.
    GameObject* body = stage.Find("Body");
    GameObject& part = body ? *body : stage;
    auto* box = part.GetComponent<BoxCollider>();
    Vec3 local{box->offset.x + box->size.x * along, box->offset.y + box->size.y * 0.05f, 0};
    return ToScreen(part.transform().TransformPoint(local));
  }
};

class GameScreenshotAt : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(GameScreenshotAt, ShowsTheFishPlatformsCandyAimAndHud) {
  auto [w, h] = GetParam();
  Shot s(w, h);
  GameManager& gm = s.game.gm();
  ASSERT_FALSE(gm.IsLoading());
  // Aim: press beside the fish and drag back, as a player does.
  Vec2 press{w * 0.5f, h * 0.4f};
  PointerInput::Press(press);
  PointerInput::Move(press + Vec2{-60.0f * w / 540, -50.0f * h / 960});
  s.game.engine.Frame(1.0 / 60);
  const OffscreenTarget& shot = s.Take();
  ASSERT_EQ(shot.width(), w);

  // The fish: the middle of its chain of bodies is inside the drawn body.
  GameObject& fish = *gm.Fish;
  Vec3 mid = Vec3::Lerp(fish.transform().position(), fish.Child(1).transform().position(), 0.5f);
  EXPECT_TRUE(IsFishOrange(shot.PixelAt(s.ToScreen(mid))))
      << Describe(shot.PixelAt(s.ToScreen(mid)));

  // The current and the next stage's platforms in their group's wood.
  const StagePalette& kitchen = PaletteFor(0, false);
  for (int index : {gm.CurrentStage, gm.CurrentStage + 1}) {
    Color got = shot.PixelAt(s.StagePoint(index));
    EXPECT_TRUE(Between(got, kitchen.plankTop, kitchen.plankBody) ||
                Between(got, kitchen.plankTop, kitchen.plankHighlight))
        << index << ": " << Describe(got);
  }

  // A candy of the next stage: its middle is one of the three sweets' colours.
  std::optional<Vec2> candy;
  GameObject& next = *gm.StageList.at(1);
  for (int i = 0; i < next.ChildCount() && !candy; ++i)
    if (next.Child(i).CompareTag("CANDY")) candy = s.ToScreen(next.Child(i).transform().position());
  ASSERT_TRUE(candy);
  Color sweet = shot.PixelAt(*candy);
  bool known = false;
  for (Color c : {Hex(0xFF5FA8), Hex(0x4FB3FF), Hex(0xFFD23F)})
    known = known || Between(sweet, c, c, 0.06f);
  EXPECT_TRUE(known) << Describe(sweet);

  // The arc's dots: white at their centres.
  LineRenderer& arc = *gm.fishController->inputLine;
  ASSERT_EQ(arc.positions.size(), 30u);
  for (int i : {1, 4}) {
    Color dot = shot.PixelAt(s.ToScreen(arc.positions[static_cast<std::size_t>(i)]));
    EXPECT_GT(Brightness(dot), 0.93f) << "dot " << i << ": " << Describe(dot);
  }

  // The HUD's stage counter top left: white letters with a dark outline.
  int white = 0, dark = 0;
  float scale = h / 960.0f;
  for (float x = 18 * scale; x < 140 * scale; x += 1)
    for (float y = h - 50 * scale; y < h - 18 * scale; y += 1) {
      Color c = shot.PixelAt({x, y});
      white += Brightness(c) > 0.97f;
      dark += Brightness(c) < 0.25f;
    }
  EXPECT_GT(white, 60) << "white letters";
  EXPECT_GT(dark, 60) << "their outline";
  PointerInput::Release(press);
}

INSTANTIATE_TEST_SUITE_P(TwoSizes, GameScreenshotAt,
                         ::testing::Values(std::pair{540, 960}, std::pair{360, 640}));

// The mean brightness of a square of 2 * half px about centre.
float MeanBrightness(const OffscreenTarget& shot, Vec2 centre, float half) {
  float sum = 0;
  int n = 0;
  for (float x = centre.x - half; x <= centre.x + half; x += 2)
    for (float y = centre.y - half; y <= centre.y + half; y += 2, ++n)
      sum += Brightness(shot.PixelAt({x, y}));
  return sum / static_cast<float>(n);
}

TEST(GameScreenshot, TheEndingHidesTheHudAndDarkensEveryLayer) {
  // The same promoted game's video whatever ran before in this process.
  Brindlo::CPButton::SetRandomSeed(1);
  Shot s(540, 960);
  GameManager& gm = s.game.gm();
  // The platform's left part stays clear of the ending's panel.
  Vec2 sky{270, 700}, platform = s.StagePoint(gm.CurrentStage, -0.35f);
  // The cross-promotion button's picture, top right.
  Vec2 promotion{540 - (16 + 70) * 540.0f / 720, 960 - (96 + 70) * 540.0f / 720};
  const OffscreenTarget& before = s.Take();
  Color skyBefore = before.PixelAt(sky), platformBefore = before.PixelAt(platform);
  float promotionBefore = MeanBrightness(before, promotion, 36);
  ASSERT_GT(Brightness(skyBefore), 0.8f) << Describe(skyBefore);
  ASSERT_GT(promotionBefore, 0.2f);

  // The end zone's contact sets the flag; the ending then starts its texts.
  gm.player->isEnd = true;
  gm.player->StartRoutine(gm.EndingUI());
  s.game.engine.RunFor(1.5, 1.0 / 60);
  const OffscreenTarget& after = s.Take();
  EXPECT_LT(Brightness(after.PixelAt(sky)), Brightness(skyBefore) * 0.4f) << "sky";
  // The ending's camera looks elsewhere: find the platform again.
  platform = s.StagePoint(gm.CurrentStage, -0.35f);
  EXPECT_LT(Brightness(after.PixelAt(platform)), Brightness(platformBefore) * 0.4f) << "platform";
  EXPECT_LT(MeanBrightness(after, promotion, 36), promotionBefore * 0.4f)
      << "the cross-promotion button";
  int white = 0;
  for (float x = 18; x < 140; x += 1)
    for (float y = 910; y < 942; y += 1) white += Brightness(after.PixelAt({x, y})) > 0.97f;
  EXPECT_EQ(white, 0) << "the stage counter is hidden";
  Color meter = after.PixelAt({270, 122});
  EXPECT_LT(Brightness(meter), 0.5f) << "the power meter is hidden: " << Describe(meter);
  // The first text (the counts) shows in the middle, white on its panel.
  int text = 0;
  for (float x = 100; x < 440; x += 2)
    for (float y = 400; y < 560; y += 2) text += Brightness(after.PixelAt({x, y})) > 0.97f;
  EXPECT_GT(text, 50) << "the ending's text";
}

TEST(GameScreenshot, TheCrossPromotionKeepsItsPictureWhileTheWindowIsInTheBackground) {
  Brindlo::CPButton::SetRandomSeed(1);
  Shot s(540, 960);
  // The cross-promotion button's picture, top right.
  const Vec2 promotion{540 - (16 + 70) * 540.0f / 720, 960 - (96 + 70) * 540.0f / 720};
  const float playing = MeanBrightness(s.Take(), promotion, 36);
  ASSERT_GT(playing, 0.2f);
  // A focus loss stops its video; the paused window still shows the game.
  AppFocus::Set(false);
  const float away = MeanBrightness(s.Take(), promotion, 36);
  AppFocus::Set(true);
  EXPECT_NEAR(away, playing, 0.02f) << "the picture went blank";
}

TEST(GameScreenshot, TheHellEndingShowsItsPanelOverTheDimmedFirstStage) {
  Shot s(540, 960);
  GameManager& gm = s.game.gm();
  gm.HellStageLoad();
  s.Take();  // seen in hell
  gm.player->StartRoutine(gm.HellEnding());
  s.game.engine.RunFor(2.5, 1.0 / 60);
  ASSERT_FALSE(gm.isHell);
  s.Take();  // seen back on the first stage: the panel starts to fade in
  s.game.engine.RunFor(1.0, 1.0 / 60);
  const OffscreenTarget& shot = s.Take();
  int text = 0;
  for (float x = 100; x < 440; x += 2)
    for (float y = 380; y < 580; y += 2) text += Brightness(shot.PixelAt({x, y})) > 0.97f;
  EXPECT_GT(text, 50) << "the panel's text";
  int white = 0;
  for (float x = 18; x < 140; x += 1)
    for (float y = 910; y < 942; y += 1) white += Brightness(shot.PixelAt({x, y})) > 0.97f;
  EXPECT_EQ(white, 0) << "the stage counter is hidden";
  EXPECT_LT(Brightness(shot.PixelAt({270, 700})), 0.4f) << "the stage behind is dimmed";
}

// Steel: a light grey of little colour.
bool IsSteel(Color c) {
  float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  return hi - lo < 0.14f && Brightness(c) > 0.45f && Brightness(c) < 0.97f;
}

bool IsRed(Color c) {
  return c.r > 0.6f && c.g < 0.4f && c.b < 0.4f;
}

// The first regular stage with a child that has component T.
template <class T>
int StageWith() {
  LoadedGame game;
  GameObject& stages = *game.gm().StageParents;
  for (int i = 0; i < stages.ChildCount(); ++i)
    for (int k = 0; k < stages.Child(i).ChildCount(); ++k)
      if (stages.Child(i).Child(k).GetComponent<T>()) return i;
  return -1;
}

// The game at stage index with the fish put beside a hazard of its (the
// camera follows the fish there); the hazard's object.
template <class T>
GameObject* ShowHazard(Shot& s) {
  GameManager& gm = s.game.gm();
  GameObject& stage = *gm.StageList.at(static_cast<std::size_t>(gm.CurrentStage));
  for (int k = 0; k < stage.ChildCount(); ++k) {
    GameObject& hazard = stage.Child(k);
    if (!hazard.GetComponent<T>()) continue;
    Vec3 beside = hazard.transform().position() + Vec3{3, 1.5f, 0};
    gm.Fish->transform().SetPosition(beside);
    for (int b = 0; b < 4; ++b) gm.Fish->Child(b).transform().SetPosition(beside);
    s.game.engine.RunFor(0.3, 1.0 / 60);
    return &hazard;
  }
  return nullptr;
}

class HazardShot : public ::testing::Test {
 protected:
  void TearDown() override { PlayerPrefs::DeleteAll(); }
  static void StartAt(int stage) {
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("STAGE", stage);
    PlayerPrefs::SetInt("CLEAR", 1);
  }
};

TEST_F(HazardShot, TheHookHangsOnAReadableLineWithARedBait) {
  const int stage = StageWith<Fishing>();
  ASSERT_GE(stage, 0);
  StartAt(stage);
  Shot s(540, 960);
  GameObject* hook = ShowHazard<Fishing>(s);
  ASSERT_NE(hook, nullptr);
  const OffscreenTarget& shot = s.Take();
  const Transform& line = hook->GetComponent<Fishing>()->parents->transform();
  auto at = [&](float x, float y) { return s.ToScreen(line.TransformPoint({x, y, 0})); };
  // Drawn twice its parts' size: the shank below the eye, the bait in the bend.
  EXPECT_TRUE(IsSteel(shot.PixelAt(at(0.5f, 0.6f)))) << Describe(shot.PixelAt(at(0.5f, 0.6f)));
  EXPECT_TRUE(IsRed(shot.PixelAt(at(-0.2f, -0.24f)))) << Describe(shot.PixelAt(at(-0.2f, -0.24f)));
  // The line above: light with a dark rim, a few pixels wide.
  Vec2 on = at(0.5f, 5);
  int light = 0, dark = 0;
  for (float dx = -5; dx <= 5; dx += 1) {
    float b = Brightness(shot.PixelAt(on + Vec2{dx, 0}));
    light += b > 0.85f;
    dark += b < 0.35f;
  }
  EXPECT_GE(light, 2);
  EXPECT_GE(dark, 2);
}

TEST_F(HazardShot, TheTongsAreTwoSteelArmsOnACopperHinge) {
  const int stage = StageWith<Tongs>();
  ASSERT_GE(stage, 0);
  StartAt(stage);
  Shot s(540, 960);
  GameObject* tongs = ShowHazard<Tongs>(s);
  ASSERT_NE(tongs, nullptr);
  const OffscreenTarget& shot = s.Take();
  auto at = [&](float x, float y) {
    return s.ToScreen(tongs->transform().TransformPoint({x, y, 0}));
  };
  // Open: each arm leans out from the hinge, with room between them.
  for (float side : {-1.0f, 1.0f})
    EXPECT_TRUE(IsSteel(shot.PixelAt(at(side * 0.28f, 0.52f))))
        << side << ": " << Describe(shot.PixelAt(at(side * 0.28f, 0.52f)));
  EXPECT_FALSE(IsSteel(shot.PixelAt(at(0, 0.9f)))) << Describe(shot.PixelAt(at(0, 0.9f)));
  Color hinge = shot.PixelAt(at(0, -0.1f));
  EXPECT_TRUE(hinge.r > 0.6f && hinge.g > 0.3f && hinge.g < 0.65f && hinge.b < 0.4f)
      << Describe(hinge);
}

TEST_F(HazardShot, AnEmptyBillboardIsAFadedPosterNotABlankBoard) {
  StartAt(2);
  Shot s(540, 960);
  GameObject* poster = s.game.engine.Find("Stages/Stage2/Stage2Billboard/BlankPoster");
  ASSERT_NE(poster, nullptr);
  const auto* shape = poster->GetComponent<ShapeRenderer>();
  ASSERT_NE(shape, nullptr);
  const OffscreenTarget& shot = s.Take();
  const Color paper = shape->DrawColor();
  int seen = 0, printed = 0, loud = 0;
  for (float u = -0.45f; u <= 0.451f; u += 0.05f)
    for (float v = -0.45f; v <= 0.451f; v += 0.05f) {
      Vec2 p =
          s.ToScreen(poster->transform().TransformPoint({u * shape->size.x, v * shape->size.y, 0}));
      if (p.x < 0 || p.y < 0 || p.x >= 540 || p.y >= 960) continue;
      ++seen;
      Color c = shot.PixelAt(p);
      printed +=
          std::abs(c.r - paper.r) + std::abs(c.g - paper.g) + std::abs(c.b - paper.b) > 0.12f;
      loud += IsFishOrange(c);
    }
  ASSERT_GT(seen, 200) << "the poster is on screen";
  EXPECT_GT(printed, seen / 4) << "a picture is printed on it";
  EXPECT_LT(printed, seen * 9 / 10) << "on paper of its own colour";
  EXPECT_EQ(loud, 0) << "soft, as the background is: never the fish's own orange";
}

// A campaign painted on a board is a picture too: its band under the name
// carries the print (waves and a fish), not one flat colour.
TEST_F(HazardShot, ACampaignsBoardCarriesAPrintInItsBand) {
  StartAt(2);
  Shot s(540, 960);
  GameObject* board = s.game.engine.Find("Stages/Stage2/Stage2Billboard");
  ASSERT_NE(board, nullptr);
  auto* surface = board->GetComponent<BillboardSurface>();
  ASSERT_NE(surface, nullptr);
  surface->ShowPicture("Harbour Bank", 1);
  GameObject* band = board->Find("AdPicture/Band");
  ASSERT_NE(band, nullptr);
  const auto* shape = band->GetComponent<ShapeRenderer>();
  const OffscreenTarget& shot = s.Take();
  const Color paper = shape->DrawColor();
  int seen = 0, printed = 0;
  for (float u = -0.45f; u <= 0.451f; u += 0.03f)
    for (float v = -0.4f; v <= 0.401f; v += 0.1f) {
      Vec2 local = shape->offset + Vec2{u * shape->size.x, v * shape->size.y};
      Vec2 p = s.ToScreen(band->transform().TransformPoint({local.x, local.y, 0}));
      if (p.x < 0 || p.y < 0 || p.x >= 540 || p.y >= 960) continue;
      ++seen;
      Color c = shot.PixelAt(p);
      printed +=
          std::abs(c.r - paper.r) + std::abs(c.g - paper.g) + std::abs(c.b - paper.b) > 0.12f;
    }
  ASSERT_GT(seen, 100) << "the band is on screen";
  EXPECT_GT(printed, seen / 5) << "a picture is printed on it";
  EXPECT_LT(printed, seen * 9 / 10) << "on the band's own colour";
}

}  // namespace
