#include "app/window/screenshot_writer.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "engine/render_sdl/offscreen_target.h"
#include "testing/file_size_limit.h"
#include "testing/render_test_scene.h"
#include "tests/app/window/temp_folder.h"

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

SurfacePtr LoadPng(const std::string& path) {
  return {IMG_Load(path.c_str()), &SDL_FreeSurface};
}

// The pixel of a loaded PNG at a screen point (x right, y up).
Color PixelOf(SDL_Surface* s, Vec2 screen) {
  int x = static_cast<int>(screen.x), y = s->h - 1 - static_cast<int>(screen.y);
  SDL_LockSurface(s);
  const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
  Uint32 pixel = 0;
  std::memcpy(&pixel, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
  SDL_UnlockSurface(s);
  Uint8 r, g, b;
  SDL_GetRGB(pixel, s->format, &r, &g, &b);
  return {r / 255.0f, g / 255.0f, b / 255.0f, 1};
}

bool Near(Color a, Color b) {
  return std::abs(a.r - b.r) < 0.06f && std::abs(a.g - b.g) < 0.06f && std::abs(a.b - b.b) < 0.06f;
}

TEST(ScreenshotWriter, WritesAPngOfTheFrameWithObjectsWhereTheCameraPutsThem) {
  TempFolder dir;
  Engine engine;
  RenderTestScene scene(engine);
  ScreenshotWriter shots(dir.path, 0);
  EXPECT_EQ(Screen::Width(), 540);
  EXPECT_EQ(Screen::Height(), 960);
  engine.Frame(1.0 / 60);

  std::string path = shots.WriteNow();
  ASSERT_FALSE(path.empty());
  SurfacePtr png = LoadPng(path);
  ASSERT_TRUE(png) << IMG_GetError();
  EXPECT_EQ(png->w, 540);
  EXPECT_EQ(png->h, 960);
  struct Probe {
    Vec3 world;
    Color colour;
  } probes[] = {{{2, 1, 0}, RenderTestScene::kRed},
                {{-1, -3, 0}, RenderTestScene::kGreen},
                {{1, -1, 0}, RenderTestScene::kFish}};
  for (const Probe& p : probes) {
    Color got = PixelOf(png.get(), scene.brain->WorldToScreen(p.world));
    EXPECT_TRUE(Near(got, p.colour))
        << p.world.x << "," << p.world.y << ": " << got.r << " " << got.g << " " << got.b;
  }
}

TEST(ScreenshotWriter, WritesOneFileEveryIntervalOfRealTimeWithoutOverwriting) {
  TempFolder dir;
  std::filesystem::create_directories(dir.path);
  std::FILE* old = std::fopen((std::filesystem::path(dir.path) / "shot-00001.png").c_str(), "w");
  ASSERT_NE(old, nullptr);
  std::fclose(old);

  Engine engine;
  RenderTestScene scene(engine);
  ScreenshotWriter shots(dir.path, 0.5, nullptr, 90, 160);
  for (int i = 0; i < 120; ++i) {  // two seconds at 60 frames per second
    engine.Frame(1.0 / 60);
    shots.AfterFrame();
  }
  EXPECT_EQ(shots.written(), 4);  // at 0.5, 1, 1.5 and 2 s
  EXPECT_EQ(std::filesystem::file_size(std::filesystem::path(dir.path) / "shot-00001.png"), 0u);
  for (const char* name : {"shot-00002.png", "shot-00005.png"}) {
    SurfacePtr png = LoadPng((std::filesystem::path(dir.path) / name).string());
    ASSERT_TRUE(png) << name;
    EXPECT_EQ(png->w, 90);
    EXPECT_EQ(png->h, 160);
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.path) / "shot-00006.png"));
}

TEST(ScreenshotWriter, ALongFrameWritesOnePictureNotABacklog) {
  TempFolder dir;
  Engine engine;
  RenderTestScene scene(engine);
  ScreenshotWriter shots(dir.path, 0.1, nullptr, 90, 160);
  engine.Frame(0.3);
  shots.AfterFrame();
  engine.Frame(0.05);
  shots.AfterFrame();
  EXPECT_EQ(shots.written(), 1);
  engine.Frame(0.06);  // 0.41 s: the next one was due at 0.4
  shots.AfterFrame();
  EXPECT_EQ(shots.written(), 2);
}

// An interval far shorter than a frame: a picture a frame, and the frame
// goes on (counting up to the next due time a step at a time never ended).
TEST(ScreenshotWriter, AnIntervalFarShorterThanAFrameWritesOnePictureAFrame) {
  TempFolder dir;
  Engine engine;
  RenderTestScene scene(engine);
  ScreenshotWriter shots(dir.path, 1e-300, nullptr, 90, 160);
  for (int i = 0; i < 3; ++i) {
    engine.Frame(1.0 / 60);
    shots.AfterFrame();
  }
  EXPECT_EQ(shots.written(), 3);
}

// A disk that is full from the first picture on: one failure stops the
// timed pictures (each would fail with a line of its own), and no cut file
// is left in the folder.
TEST(ScreenshotWriter, APictureThatCannotBeWrittenStopsTheTimedOnesAndLeavesNoCutFile) {
  TempFolder dir;
  Engine engine;
  RenderTestScene scene(engine);
  ScreenshotWriter shots(dir.path, 0.5);
  std::filesystem::create_directories(dir.path);
  {
    FileSizeLimit full(1024);
    for (int i = 0; i < 120; ++i) {  // two seconds: four pictures due
      engine.Frame(1.0 / 60);
      shots.AfterFrame();
    }
  }
  EXPECT_TRUE(shots.failed());
  EXPECT_EQ(shots.written(), 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path));
  // Only the timed pictures stop: an asked-for one (F12) is still tried.
  EXPECT_FALSE(shots.WriteNow().empty());
}

}  // namespace
