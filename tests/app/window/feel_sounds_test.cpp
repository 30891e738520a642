/*
 * Checks that the sounds follow what was drawn: a stage clear starts the jingle and a landing the
 * thud. Drawn::Frame keeps the order this needs: the engine moves, the drawer updates its art,
 * then the sounds read that art.
 */
#include "app/window/feel_sounds.h"

#include <gtest/gtest.h>

#include "app/window/frame_drawer.h"
#include "engine/render_sdl/offscreen_target.h"
#include "tests/app/window/loaded_game.h"

namespace {

struct Drawn {
  LoadedGame game;
  OffscreenTarget target{540, 960};
  FrameDrawer drawer{target.renderer(), nullptr};
  FeelSounds sounds;
  void Frame() {
    game.engine.Frame(1.0 / 60);
    drawer.Draw(540, 960);
    sounds.Follow(drawer.art());
  }
};

}  // namespace

TEST(FeelSounds, AClearPlaysTheJingleOnceAndTheStartPlaysNothing) {
  Drawn d;
  d.Frame();
  d.Frame();
  EXPECT_FALSE(d.sounds.clearSource().isPlaying());
  EXPECT_FALSE(d.sounds.landingSource().isPlaying());
  d.game.gm().NextStage();
  d.Frame();
  EXPECT_EQ(d.drawer.art().clearCount(), 1);
  EXPECT_TRUE(d.sounds.clearSource().isPlaying());
  // The jingle ends after its half second and does not start again by itself.
  d.game.engine.RunFor(1.0, 1.0 / 60);
  // RunFor moves the engine alone; only this frame lets the sounds follow the art again and could
  // restart the jingle.
  d.Frame();
  EXPECT_FALSE(d.sounds.clearSource().isPlaying());
}

TEST(FeelSounds, ALandingFromAFallThuds) {
  Drawn d;
  d.Frame();
  // Drop the fish from high above its platform and draw it falling.
  GameObject& fish = *d.game.gm().Fish;
  Vec3 above = fish.transform().position() + Vec3{0, 6, 0};
  fish.transform().SetPosition(above);
  for (int b = 0; b < 4; ++b) fish.Child(b).transform().SetPosition(above);
  bool thud = false;
  // Up to 2 s of falling; stops at the first thud, which could be over by a later frame.
  for (int i = 0; i < 120 && !thud; ++i) {
    d.Frame();
    thud = d.sounds.landingSource().isPlaying();
  }
  EXPECT_TRUE(thud);
  EXPECT_GE(d.drawer.art().landingCount(), 1);
}
