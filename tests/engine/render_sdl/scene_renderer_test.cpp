#include "engine/render_sdl/scene_renderer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/particle_effect.h"
#include "engine/render_sdl/offscreen_target.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "testing/render_test_scene.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

bool Near(Color a, Color b, float tolerance = 0.06f) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

std::string Describe(Color c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Sky pixels are light and bluer than they are red.
bool IsSky(Color c) {
  return c.b > 0.85f && c.b > c.r + 0.08f;
}

struct Fixture {
  Engine engine;
  RenderTestScene scene{engine};
  OffscreenTarget target{kWidth, kHeight};
  SceneRenderer renderer{target.renderer()};

  Fixture() { Screen::SetSize(kWidth, kHeight); }

  void Draw() { renderer.Draw(kWidth, kHeight); }
  Color At(Vec3 world) const { return target.PixelAt(scene.brain->WorldToScreen(world)); }
  void Frame() { engine.Frame(1.0 / 60); }
};

class SceneRendererTest : public ::testing::Test {
 protected:
  Fixture f;
};

TEST_F(SceneRendererTest, DrawsEachObjectWhereTheCameraPutsIt) {
  f.Draw();
  struct Case {
    const char* what;
    Vec3 world;
    Color expected;
  } cases[] = {
      {"box A centre", {2, 1, 0}, RenderTestScene::kRed},
      {"box A near its right end", {2.9f, 1.4f, 0}, RenderTestScene::kRed},
      {"turned box B centre", {-2, 3, 0}, RenderTestScene::kRed},
      {"turned box B along its diagonal", {-2, 3.95f, 0}, RenderTestScene::kRed},
      {"disc centre", {-1, -3, 0}, RenderTestScene::kGreen},
      {"disc edge", {-1.7f, -3, 0}, RenderTestScene::kGreen},
      {"fish body middle", {1, -1, 0}, RenderTestScene::kFish},
      {"trace line", {0, -6, 0}, Color{0.2f, 0.2f, 0.9f, 1}},
  };
  for (const Case& c : cases) {
    Color got = f.At(c.world);
    EXPECT_TRUE(Near(got, c.expected)) << c.what << ": " << Describe(got);
  }
  // Box B is turned: the corner of its unturned square is sky.
  EXPECT_TRUE(IsSky(f.At({-2 + 0.7f, 3 + 0.7f, 0}))) << Describe(f.At({-1.3f, 3.7f, 0}));
  EXPECT_TRUE(IsSky(f.At({4, -3, 0}))) << Describe(f.At({4, -3, 0}));
}

TEST_F(SceneRendererTest, FollowsTheCameraAndItsLens) {
  f.scene.camera->transform().SetPosition({2, 1, -10});
  f.scene.camera->orthographicSize = 2;
  f.Frame();
  f.Draw();
  // Box A (2 x 1) now sits in the middle of the screen, 240 px per unit.
  Vec2 centre{kWidth / 2.0f, kHeight / 2.0f};
  EXPECT_TRUE(Near(f.target.PixelAt(centre), RenderTestScene::kRed));
  EXPECT_TRUE(Near(f.target.PixelAt(centre + Vec2{230, 110}), RenderTestScene::kRed));
  EXPECT_TRUE(IsSky(f.target.PixelAt(centre + Vec2{250, 0})));
  EXPECT_TRUE(IsSky(f.target.PixelAt(centre + Vec2{0, 130})));
}

TEST_F(SceneRendererTest, RecolouringASharedMaterialRecoloursEveryObjectUsingIt) {
  f.scene.stone->color = Color{0.1f, 0.1f, 0.9f, 1};
  f.Draw();
  EXPECT_TRUE(Near(f.At({2, 1, 0}), f.scene.stone->color));
  EXPECT_TRUE(Near(f.At({-2, 3, 0}), f.scene.stone->color));
  EXPECT_TRUE(Near(f.At({-1, -3, 0}), RenderTestScene::kGreen));
}

TEST_F(SceneRendererTest, InactiveObjectsAndDisabledRenderersAreNotDrawn) {
  f.scene.boxA->SetActive(false);
  f.scene.disc->GetComponent<ShapeRenderer>()->SetEnabled(false);
  f.Draw();
  EXPECT_TRUE(IsSky(f.At({2, 1, 0})));
  EXPECT_TRUE(IsSky(f.At({-1, -3, 0})));
  EXPECT_TRUE(Near(f.At({-2, 3, 0}), RenderTestScene::kRed));
}

TEST_F(SceneRendererTest, SortingLayerAndOrderDecideWhatIsOnTop) {
  // A green box over box A, earlier in the tree: it shows only when sorted above.
  GameObject& over = f.scene.Box("Over", {2, 1}, {1, 0.5f}, f.scene.grass);
  over.SetParent(nullptr);
  auto* shape = over.GetComponent<ShapeRenderer>();
  auto* boxA = f.scene.boxA->GetComponent<ShapeRenderer>();
  struct Case {
    const char* overLayer;
    int overOrder;
    const char* boxLayer;
    int boxOrder;
    Color expected;
  } cases[] = {
      {"Default", 0, "Default", 0, RenderTestScene::kGreen},  // later in the tree
      {"Default", -1, "Default", 0, RenderTestScene::kRed},
      {"Default", 5, "Default", 0, RenderTestScene::kGreen},
      {"Background", 9, "Default", 0, RenderTestScene::kRed},
      {"Foreground", -9, "Default", 0, RenderTestScene::kGreen},
      {"NoSuchLayer", 1, "Default", 0, RenderTestScene::kGreen},  // unknown: Default
  };
  for (const Case& c : cases) {
    shape->sortingLayerName = c.overLayer;
    shape->sortingOrder = c.overOrder;
    boxA->sortingLayerName = c.boxLayer;
    boxA->sortingOrder = c.boxOrder;
    f.Draw();
    EXPECT_TRUE(Near(f.At({2, 1, 0}), c.expected)) << c.overLayer << " " << c.overOrder;
  }
}

TEST_F(SceneRendererTest, DrawsTextsWithLineBreaks) {
  f.Draw();
  // The UI label hangs from the top centre: dark pixels in its first line.
  int dark = 0;
  for (int y = kHeight - 70; y < kHeight - 20; ++y)
    for (int x = kWidth / 2 - 80; x < kWidth / 2 + 80; ++x)
      if (f.target.PixelAt({static_cast<float>(x), static_cast<float>(y)}).r < 0.3f) ++dark;
  EXPECT_GT(dark, 100);

  // Two lines make a block about twice as tall as one.
  Vec2 one = f.renderer.fonts().MeasureBlock("Hello", 30);
  Vec2 two = f.renderer.fonts().MeasureBlock("Hello\nfish", 30);
  EXPECT_NEAR(two.y, 2 * one.y, 1);
  EXPECT_NEAR(two.x, one.x, 1);
  EXPECT_GT(one.x, 30);

  // The 3D text at (0, 5): dark pixels above and below its middle (two lines).
  Vec2 at = f.scene.brain->WorldToScreen({0, 5, 0});
  auto darkIn = [&](float y0, float y1) {
    int n = 0;
    for (float y = y0; y < y1; ++y)
      for (float x = at.x - 60; x < at.x + 60; ++x)
        if (f.target.PixelAt({x, y}).r < 0.3f) ++n;
    return n;
  };
  EXPECT_GT(darkIn(at.y + 2, at.y + 28), 30);
  EXPECT_GT(darkIn(at.y - 28, at.y - 2), 30);
}

// A dark 240 x 70 button in the middle of the screen with a magenta caption
// (a colour nothing else of the scene has) over its whole face.
UIText& AddButton() {
  GameObject& ui = GameObject::Create("ButtonCanvas");
  ui.AddComponent<Canvas>().referenceResolution = {kWidth, kHeight};
  GameObject& button = GameObject::Create("Button", &ui);
  button.AddComponent<UIRect>().sizeDelta = {240, 70};
  button.AddComponent<UIImage>().color = Color{0.1f, 0.1f, 0.15f, 1};
  button.AddComponent<UIButton>();
  GameObject& caption = GameObject::Create("Caption", &button);
  auto& rect = caption.AddComponent<UIRect>();
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 1};
  rect.sizeDelta = {0, 0};
  auto& text = caption.AddComponent<UIText>();
  text.fontSize = 28;
  text.alignment = TextAnchor::MiddleCenter;
  text.color = Color{1, 0, 1, 1};
  return text;
}

TEST_F(SceneRendererTest, AButtonsCaptionStaysOnTheButton) {
  UIText& text = AddButton();
  f.Frame();
  const Rect face{{kWidth / 2.0f - 120, kHeight / 2.0f - 35},
                  {kWidth / 2.0f + 120, kHeight / 2.0f + 35}};
  for (const char* words : {"Waiting for 24.00 seconds..", "Loading Interstitial..",
                            "Waiting for 1234567.00 seconds.."}) {
    text.text = words;
    f.Draw();
    int inside = 0, outside = 0;
    for (int y = static_cast<int>(face.min.y) - 30; y < face.max.y + 30; ++y)
      for (int x = 0; x < kWidth; ++x) {
        Vec2 p{static_cast<float>(x), static_cast<float>(y)};
        Color c = f.target.PixelAt(p);
        if (c.r < 0.6f || c.g > 0.35f || c.b < 0.6f) continue;
        ++(face.Contains(p) ? inside : outside);
      }
    EXPECT_GT(inside, 150) << words;
    EXPECT_EQ(outside, 0) << words;
  }
}

TEST_F(SceneRendererTest, FittingACaptionRendersOnlyTheLinesItShows) {
  f.Draw();
  const int before = f.renderer.fonts().cachedLineCount();
  UIText& text = AddButton();
  text.text = "Waiting for 1234567.00 seconds..";  // four words, too wide for one line
  f.Frame();
  f.Draw();
  // Each line shown is one texture in the caption's colour and one in its
  // shadow's; no texture is made for the lengths and sizes tried on the way.
  const int made = f.renderer.fonts().cachedLineCount() - before;
  EXPECT_GE(made, 2);
  EXPECT_LE(made, 2 * 4);
  f.Draw();
  EXPECT_EQ(f.renderer.fonts().cachedLineCount() - before, made) << "a second frame makes none";
}

TEST_F(SceneRendererTest, DrawsPlayingParticleBursts) {
  GameObject& burst = GameObject::Create("Burst");
  burst.SetActive(false);
  burst.transform().SetPosition({3, -4, 0});
  auto& effect = burst.AddComponent<ParticleEffect>();
  effect.speed = 0;  // the particles stay where they start
  effect.size = 1;
  effect.color = Color{1, 0, 1, 1};
  effect.duration = 2;
  burst.SetActive(true);
  f.Frame();
  f.Draw();
  Color got = f.At({3, -4, 0});
  EXPECT_GT(got.r, 0.8f) << Describe(got);
  EXPECT_LT(got.g, 0.4f) << Describe(got);
  f.engine.RunFor(2.1);
  f.Draw();
  EXPECT_TRUE(IsSky(f.At({3, -4, 0})));
}

// Draws box A one unit to the right of its transform, turned 90 degrees.
class ShiftedView : public BodyView {
 public:
  const GameObject* body = nullptr;
  bool DrawnPose(const GameObject& o, PlanePose& now, PlanePose& drawn) const override {
    if (&o != body) return false;
    now = {o.transform().position().xy(), o.transform().rotationZ()};
    drawn = {now.position + Vec2{1, 0}, now.rotation + 90};
    return true;
  }
  bool ColliderOutline(const GameObject&, std::vector<OutlinePiece>&) const override {
    return false;
  }
};

TEST_F(SceneRendererTest, DrawsBodiesAtThePoseTheBodyViewGives) {
  ShiftedView view;
  view.body = f.scene.boxA;
  f.renderer.SetBodyView(&view);
  f.Draw();
  // Box A (2 x 1 at (2, 1)) is drawn at (3, 1), standing upright (1 x 2).
  EXPECT_TRUE(Near(f.At({3, 1.8f, 0}), RenderTestScene::kRed));
  EXPECT_TRUE(IsSky(f.At({3.8f, 1, 0})));
  EXPECT_TRUE(Near(f.At({-2, 3, 0}), RenderTestScene::kRed));  // other objects stay
}

}  // namespace
