/*
 * Feeds presses, moves, releases and cancels into the pointer queue and checks which UI object
 * receives them. Queued events are delivered when a frame runs its input phase, so a test queues
 * them, runs a frame and then compares the shared log. Recorder writes that log, and Ui clears it
 * and builds the canvas the tests start from. A press picks its target from what lies on top at
 * that point, and the later events of that press follow the target.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/pointer_input.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_rect.h"

namespace {

constexpr double kDt = 1.0 / 60;

std::vector<std::string> log;

class Recorder : public PointerHandler {
 public:
  explicit Recorder(std::string id) : id_(std::move(id)) {}
  void OnPointerDown(const PointerEvent& e) override { Add("down", e); }
  void OnDrag(const PointerEvent& e) override { Add("drag", e); }
  void OnPointerUp(const PointerEvent& e) override { Add("up", e); }
  void OnPointerCancel(const PointerEvent& e) override { Add("cancel", e); }

 private:
  // Writes lines such as "small.drag 300,200 from 600,1100": where the pointer is now, then where
  // the press began. Coordinates are cut to whole numbers.
  void Add(const char* what, const PointerEvent& e) {
    // The current position equals the event's while it is dispatched.
    EXPECT_EQ(PointerInput::Position(), e.position);
    log.push_back(id_ + "." + what + " " + std::to_string(int(e.position.x)) + "," +
                  std::to_string(int(e.position.y)) + " from " +
                  std::to_string(int(e.pressPosition.x)) + "," +
                  std::to_string(int(e.pressPosition.y)));
  }
  std::string id_;
};

// A canvas at 720x1280 with a full-screen input surface and a 100x100
// button-sized rectangle centred on (600, 1100) drawn over it.
struct Ui {
  Engine engine;
  GameObject* canvas;
  GameObject* surface;
  GameObject* small;
  Ui() {
    log.clear();
    Screen::SetSize(720, 1280);
    canvas = &GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    surface = &GameObject::Create("Surface", canvas);
    surface->AddComponent<UIRect>().Stretch();
    surface->AddComponent<Recorder>("surface");
    small = &GameObject::Create("Small", canvas);
    UIRect& r = small->AddComponent<UIRect>();
    // With both anchors on one corner the rectangle does not stretch, and its position counts from
    // that corner. Its size is left at the default.
    r.anchorMin = r.anchorMax = {0, 0};
    r.anchoredPosition = {600, 1100};
    small->AddComponent<Recorder>("small");
    engine.Frame(kDt);
  }
};

TEST(PointerInput, PressGoesToTheTopmostRectAndTheRestOfThePressFollowsIt) {
  Ui ui;
  PointerInput::Press({600, 1100});
  PointerInput::Move({300, 200});
  EXPECT_TRUE(log.empty()) << "queued until the input phase";
  ui.engine.Frame(kDt);
  // The release point lies over the surface, but the press began on small, so small gets the up.
  // The next press, in the same frame, picks its target afresh.
  PointerInput::Release({10, 10});
  PointerInput::Press({100, 100});
  PointerInput::Release({100, 100});
  ui.engine.Frame(kDt);
  EXPECT_EQ(log, (std::vector<std::string>{
                     "small.down 600,1100 from 600,1100",
                     "small.drag 300,200 from 600,1100",
                     "small.up 10,10 from 600,1100",
                     "surface.down 100,100 from 100,100",
                     "surface.up 100,100 from 100,100",
                 }));
  EXPECT_EQ(PointerInput::Position(), (Vec2{100, 100}));
  EXPECT_FALSE(PointerInput::IsPressed());
}

TEST(PointerInput, InactiveRectsAndMovesWithoutPressGetNothing) {
  Ui ui;
  // With small off, the press at its centre falls through to the surface. Later the surface is off
  // too, and the same press reaches nobody.
  ui.small->SetActive(false);
  PointerInput::Move({50, 50});
  PointerInput::Press({600, 1100});
  PointerInput::Release({600, 1100});
  ui.engine.Frame(kDt);
  ui.surface->SetActive(false);
  PointerInput::Press({600, 1100});
  PointerInput::Release({600, 1100});
  ui.engine.Frame(kDt);
  EXPECT_EQ(log, (std::vector<std::string>{"surface.down 600,1100 from 600,1100",
                                           "surface.up 600,1100 from 600,1100"}));
}

TEST(PointerInput, HigherCanvasOrderIsOnTopWhateverTheTreeOrder) {
  Ui ui;
  ui.canvas->GetComponent<Canvas>()->sortingOrder = 5;
  GameObject& overlay = GameObject::Create("Overlay");  // later root, lower order
  overlay.AddComponent<Canvas>();
  GameObject& full = GameObject::Create("Full", &overlay);
  full.AddComponent<UIRect>().Stretch();
  full.AddComponent<Recorder>("overlay");
  ui.engine.Frame(kDt);
  // This point lies inside both full-screen rectangles, so only the canvas order can decide.
  PointerInput::Press({100, 100});
  ui.engine.Frame(kDt);
  EXPECT_EQ(log, (std::vector<std::string>{"surface.down 100,100 from 100,100"}));
}

TEST(PointerInput, AGroupThatBlocksNoRaycastsLetsPressesThrough) {
  Ui ui;
  CanvasGroup& group = ui.small->AddComponent<CanvasGroup>();
  group.blocksRaycasts = false;
  PointerInput::Press({600, 1100});
  PointerInput::Release({600, 1100});
  ui.engine.Frame(kDt);
  // The flag counts again for the next press at the same spot, without rebuilding the group.
  group.blocksRaycasts = true;
  PointerInput::Press({600, 1100});
  ui.engine.Frame(kDt);
  EXPECT_EQ(log, (std::vector<std::string>{"surface.down 600,1100 from 600,1100",
                                           "surface.up 600,1100 from 600,1100",
                                           "small.down 600,1100 from 600,1100"}));
}

TEST(PointerInput, DestroyedTargetGetsNoMoreEvents) {
  Ui ui;
  PointerInput::Press({600, 1100});
  ui.engine.Frame(kDt);
  // Destroyed in the middle of a press. The move and release that follow are dropped and do not
  // pass to the surface beneath.
  Destroy(*ui.small);
  ui.engine.Frame(kDt);
  PointerInput::Move({1, 1});
  PointerInput::Release({1, 1});
  ui.engine.Frame(kDt);
  EXPECT_EQ(log, (std::vector<std::string>{"small.down 600,1100 from 600,1100"}));
}

TEST(PointerInput, ACancelEndsThePressWhereThePointerIsAndItsReleaseIsIgnored) {
  Ui ui;
  PointerInput::Cancel();  // no press: nothing to end
  PointerInput::Press({600, 1100});
  PointerInput::Move({300, 200});
  // A cancel brings no position of its own, so the event reports the last move, 300,200.
  PointerInput::Cancel();
  // The press is over by now: this move, the release and the second cancel leave nothing in the
  // log.
  PointerInput::Move({250, 150});
  PointerInput::Release({250, 150});
  PointerInput::Cancel();
  ui.engine.Frame(kDt);
  EXPECT_FALSE(PointerInput::IsPressed());
  PointerInput::Press({100, 100});
  PointerInput::Release({100, 100});
  ui.engine.Frame(kDt);
  EXPECT_EQ(log, (std::vector<std::string>{
                     "small.down 600,1100 from 600,1100",
                     "small.drag 300,200 from 600,1100",
                     "small.cancel 300,200 from 600,1100",
                     "surface.down 100,100 from 100,100",
                     "surface.up 100,100 from 100,100",
                 }));
}

TEST(UIButton, ClickWhenReleasedInsideItsRect) {
  Ui ui;
  GameObject& button = GameObject::Create("Button", ui.canvas);
  UIRect& r = button.AddComponent<UIRect>();
  r.anchorMin = r.anchorMax = {0.5f, 0.5f};
  // Centred on the 720x1280 canvas, the button covers x from 260 to 460 and y from 600 to 680. So
  // (450,670) is inside, and (470,640) is 10 past the right edge.
  r.sizeDelta = {200, 80};
  int clicks = 0;
  UIButton& b = button.AddComponent<UIButton>();
  b.onClick.Add(Action<>(&clicks, [&] { ++clicks; }));
  ui.engine.Frame(kDt);
  struct Case {
    Vec2 press, release;
    int clicks;
  };
  for (Case c : std::vector<Case>{{{360, 640}, {450, 670}, 1},     // inside, inside
                                  {{360, 640}, {470, 640}, 0},     // dragged out
                                  {{100, 100}, {360, 640}, 0}}) {  // pressed elsewhere
    // The handler adds to the same counter in each case, so it starts again from zero.
    clicks = 0;
    PointerInput::Press(c.press);
    PointerInput::Release(c.release);
    ui.engine.Frame(kDt);
    EXPECT_EQ(clicks, c.clicks) << c.press.x << "," << c.press.y << " -> " << c.release.x;
  }
  // A press taken away by a screen over the game clicks nothing.
  clicks = 0;
  PointerInput::Press({360, 640});
  // The pointer never left the button, so only the cancel in place of a release keeps the click
  // from happening.
  PointerInput::Cancel();
  ui.engine.Frame(kDt);
  EXPECT_EQ(clicks, 0);
}

}  // namespace
