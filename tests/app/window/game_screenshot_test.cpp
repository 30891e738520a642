#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/autoplay/game_session.h"
#include "app/window/screenshot_writer.h"
#include "engine/camera/camera_brain.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/physics/box_collider.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/skinned_mesh.h"
#include "engine/render_sdl/offscreen_target.h"
#include "game/game_manager.h"
#include "tests/app/window/loaded_game.h"
#include "tests/app/window/temp_folder.h"

namespace {

bool Near(Color a, Color b) {
  return std::abs(a.r - b.r) < 0.06f && std::abs(a.g - b.g) < 0.06f && std::abs(a.b - b.b) < 0.06f;
}

std::string Describe(Color c) {
  return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

// The stage's own shape (its box collider, drawn with its material): the
// point of its middle line nearest the screen's centre shows the colour.
void ExpectStageDrawn(const LoadedGame& game, const OffscreenTarget& shot, int index) {
  GameObject& stage = *game.gm().StageList.at(static_cast<std::size_t>(index));
  ASSERT_TRUE(stage.activeInHierarchy()) << "stage " << index;
  auto* shape = stage.GetComponent<ShapeRenderer>();
  auto* box = stage.GetComponent<BoxCollider>();
  ASSERT_TRUE(shape && box) << "stage " << index;
  const Vec2 centre{shot.width() * 0.5f, shot.height() * 0.5f};
  const float margin = 3;  // pixels kept from the screen's edges
  std::optional<Vec2> best;
  // The shape's own ends are left out: their edge pixels are blended.
  for (int i = 5; i <= 95; ++i) {
    float x = box->offset.x - box->size.x * 0.5f + box->size.x * static_cast<float>(i) / 100;
    Vec2 px =
        CameraBrain::Main()->WorldToScreen(stage.transform().TransformPoint({x, box->offset.y, 0}));
    if (px.x < margin || px.x >= shot.width() - margin || px.y < 0 || px.y >= shot.height())
      continue;
    if (!best || (px - centre).Length() < (*best - centre).Length()) best = px;
  }
  ASSERT_TRUE(best) << "stage " << index << " is off screen";
  EXPECT_TRUE(Near(shot.PixelAt(*best), shape->DrawColor()))
      << "stage " << index << " at " << best->x << "," << best->y << ": "
      << Describe(shot.PixelAt(*best));
}

TEST(GameScreenshot, AfterLoadingShowsTheCurrentStageTheNextStageAndTheFish) {
  LoadedGame game;
  ASSERT_FALSE(game.gm().IsLoading());
  TempFolder dir;
  ScreenshotWriter shots(dir.path, 0);
  game.engine.Frame(1.0 / 60);
  ASSERT_FALSE(shots.WriteNow().empty());
  const OffscreenTarget& shot = shots.target();
  EXPECT_EQ(shot.width(), 540);
  EXPECT_EQ(shot.height(), 960);

  ExpectStageDrawn(game, shot, game.gm().CurrentStage);
  ExpectStageDrawn(game, shot, game.gm().CurrentStage + 1);

  GameObject& fish = *game.gm().Fish;
  auto* skin = fish.GetComponentInChildren<SkinnedMesh>();
  ASSERT_NE(skin, nullptr);
  // Between the head (the main body) and the first bone the body is at its widest.
  Vec3 between = Vec3::Lerp(fish.transform().position(), skin->bones.at(1)->position(), 0.5f);
  Color got = shot.PixelAt(CameraBrain::Main()->WorldToScreen(between));
  EXPECT_TRUE(Near(got, skin->material->color)) << "fish: " << Describe(got);
}

}  // namespace
