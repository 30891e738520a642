/*
 * Paints the game's scene in its own style and remembers what it needs between frames. BeginFrame
 * comes first: it fixes the frame's time, rolls over last frame's lists and compares the game's
 * counters with the ones it kept, which starts shakes, bursts, splashes and squashes. The Draw
 * methods then take one object at a time and return true when it is dealt with, even if nothing
 * was painted, or false when it is not theirs. AfterWorld lays effects, aim dots, tint and dimming
 * over the world, and AfterUI adds the HUD or the ending.
 */
#include "app/window/game_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "app/window/aim_painter.h"
#include "app/window/fish_painter.h"
#include "app/window/hazard_painter.h"
#include "app/window/hud_painter.h"
#include "app/window/poster_painter.h"
#include "app/window/power_controls.h"
#include "app/window/prop_painter.h"
#include "app/window/stage_palette.h"
#include "app/window/text_placement.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/line_renderer.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/skinned_mesh.h"
#include "engine/render/text_mesh.h"
#include "engine/render_sdl/scene_renderer.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/fish_controller.h"
#include "game/fish_text.h"
#include "game/fishing.h"
#include "game/game_manager.h"
#include "game/player.h"
#include "game/ring.h"
#include "game/stage_manager.h"
#include "game/tongs.h"
#include "sdk/extras/cp_button.h"

namespace {

// A fall faster than this (world units per second) that stops is a landing.
constexpr float kLandingSpeed = 6;
constexpr double kSquashSeconds = 0.1;
constexpr double kHellEndingSeconds = 4;
// Candy drawn this much larger than its shape (its pick-up zone is larger too).
constexpr float kCandyScale = 1.45f;
// Sign text height on a 960-pixel screen.
constexpr float kSignPixels = 17;

bool MaterialIs(const ShapeRenderer& s, const char* name) {
  return s.material && s.material->name == name;
}

// A hash of name and path picks one of three, so a candy keeps its colour from frame to frame with
// nothing stored.
int ColourOf(const GameObject& o) {
  return static_cast<int>(std::hash<std::string>{}(o.name + o.Path()) % 3);
}

float DimOf(double since, double seconds) {
  return static_cast<float>(std::clamp(since / seconds, 0.0, 1.0));
}

}  // namespace

// Rebuilt in each frame that has a game, as the keys are plain pointers to its objects. A child's
// place under its parent serves as its stage number.
void GameArt::IndexStages(const GameManager& gm) {
  stages_.clear();
  auto index = [&](const Handle<GameObject>& parent, bool hell) {
    if (!parent) return;
    for (int i = 0; i < parent->ChildCount(); ++i) stages_[&parent->Child(i)] = {i, hell};
  };
  index(gm.StageParents, false);
  index(gm.HellStageParents, true);
}

// Climbs from the object itself to the root and stops at the first indexed stage; null means it
// belongs to none. The result points into stages_ and holds until the next IndexStages.
const GameArt::StageInfo* GameArt::StageOf(const GameObject& object) const {
  for (const GameObject* o = &object; o; o = o->parent()) {
    auto it = stages_.find(o);
    if (it != stages_.end()) return &it->second;
  }
  return nullptr;
}

const StagePalette& GameArt::PaletteOf(const GameObject& object) const {
  if (const StageInfo* s = StageOf(object)) return PaletteFor(s->index, s->hell);
  GameManager* gm = GameManager::inst.Get();
  return PaletteFor(gm ? gm->CurrentStage : 0, gm && gm->isHell);
}

void GameArt::BeginFrame(SceneRenderer& r) {
  if (!sprites_) sprites_ = std::make_unique<SpriteCache>(r.renderer());
  // Last frame's sizes move to sizesBefore_, where DrawSteady checks whether a size has settled.
  // The candies below are rolled over the same way for AfterWorld.
  sizesBefore_.swap(sizes_);
  sizes_.clear();
  const double before = now_;
  now_ = Time::RealtimeSinceStartup();
  frameSeconds_ = std::clamp(now_ - before, 0.0, 0.1);
  effects_.Update(now_);
  candiesBefore_.swap(candies_);
  candies_.clear();
  drawnHazards_.clear();
  GameManager* gm = GameManager::inst.Get();
  if (!gm) {
    stages_.clear();
    endingDim_ = 0;
    hintShown_ = false;
    return;
  }
  IndexStages(*gm);
  Observe(*gm, r);
}

void GameArt::Observe(GameManager& gm, SceneRenderer& r) {
  GameObject* fish = gm.Fish.Get();
  // The first look just records the counters, so a game already at stage 5 does not read as a
  // clear. The hint is for a game with no jump, death or stage behind it.
  if (!started_) {
    started_ = true;
    lastStage_ = gm.CurrentStage;
    lastDeaths_ = gm.DeathCount;
    lastJumps_ = gm.JumpCount;
    lastHell_ = gm.isHell;
    hintEligible_ = gm.JumpCount == 0 && gm.DeathCount == 0 && gm.CurrentStage == 0 && !gm.isHell;
    hintStart_ = now_;
  }
  // A clear is a rise of the stage number while the hell flag stays as it was; a rise that comes
  // with a switch of the flag is not counted.
  if (gm.CurrentStage > lastStage_ && gm.isHell == lastHell_ && fish) {
    effects_.Shake(now_);
    ++clears_;
    effects_.Burst(fish->transform().position().xy() + Vec2{0, 0.5f}, now_);
  }
  // fishWorld_ and lastHell_ still hold the earlier values here, so the splash rises where the
  // fish was last seen. Updating them first would move it to where the fish is now.
  if (gm.DeathCount > lastDeaths_ && fishSeenAt_ >= 0) effects_.Splash(fishWorld_, lastHell_, now_);
  if (lastHell_ && !gm.isHell && gm.CurrentStage == 0) hellEndingUntil_ = now_ + kHellEndingSeconds;
  if (gm.JumpCount > lastJumps_) hintEligible_ = false;
  lastStage_ = gm.CurrentStage;
  lastDeaths_ = gm.DeathCount;
  lastJumps_ = gm.JumpCount;
  lastHell_ = gm.isHell;

  if (fish && fish->activeInHierarchy()) {
    Vec2 at = fish->transform().position().xy();
    double dt = now_ - fishSeenAt_;
    // The gap must be long enough to divide by and short enough for the speed to mean something.
    // Going from -8 to -1 is a landing, since 1 is below 1.8; going from -8 to -3 is not.
    if (fishSeenAt_ >= 0 && dt > 1e-6 && dt < 0.2) {
      Vec2 v = (at - fishWorld_) * static_cast<float>(1 / dt);
      if (fishVelocity_.y < -kLandingSpeed && std::abs(v.y) < kLandingSpeed * 0.3f) {
        squashStart_ = now_;
        ++landings_;
      }
      fishVelocity_ = v;
    }
    fishWorld_ = at;
    fishSeenAt_ = now_;
  }

  // The fish's ending starts the texts a second later: dim over that second,
  // and fully once the texts are up.
  bool texts = gm.EndingText && gm.EndingText->gameObject().activeInHierarchy();
  bool ending = texts || (gm.player && gm.player->isEnd);
  // Holds the moment the ending began; negative means none is running. Half a second in, with no
  // texts up yet, the dim is half of kEndingDim.
  if (ending && endingStart_ < 0) endingStart_ = now_;
  if (!ending) endingStart_ = -1;
  endingDim_ = 0;
  if (endingStart_ >= 0) endingDim_ = kEndingDim * (texts ? 1 : DimOf(now_ - endingStart_, 1.0));
  if (now_ < hellEndingUntil_) endingDim_ = kEndingDim;

  hintShown_ = hintEligible_ && !gm.IsLoading() && fish && fish->activeInHierarchy() &&
               gm.fishController && gm.fishController->jumpReady && !EndingShown();
  if (gm.isHell) effects_.Embers(r.view(), now_);
}

// Goes through the sprite cache once the rounded size equals last frame's. While the view zooms
// the size keeps changing and each one would need its own picture, so paint then works straight on
// the canvas. paint is given the corner of its box: (0, 0) inside a sprite, centre minus half the
// size on the canvas.
void GameArt::DrawSteady(SceneRenderer& r, const GameObject& object, std::uint64_t key, Vec2 centre,
                         Vec2 size, const std::function<void(SdlCanvas&, Vec2)>& paint) {
  int w = static_cast<int>(std::ceil(size.x)), h = static_cast<int>(std::ceil(size.y));
  sizes_[&object] = {static_cast<float>(w), static_cast<float>(h)};
  auto before = sizesBefore_.find(&object);
  bool steady = before != sizesBefore_.end() && before->second == sizes_[&object];
  if (!steady || w > r.canvas().width() * 2 || h > r.canvas().height()) {
    paint(r.canvas(), centre - Vec2{static_cast<float>(w), static_cast<float>(h)} * 0.5f);
    return;
  }
  // Width and height share one number, 300 by 40 giving 300 * 65536 + 40 = 19660840, so a sprite
  // of another size is not reused.
  key =
      SpriteCache::Mix(key, static_cast<std::uint64_t>(w) * 65536u + static_cast<std::uint64_t>(h));
  sprites_->Draw(r.canvas(), key, centre, w, h, [&](SdlCanvas& c) { paint(c, {0, 0}); });
}

// True means the part belongs to a hook or tongs, whether or not this call painted anything;
// DrawShape and DrawSkin then leave the part alone.
bool GameArt::DrawHazard(SceneRenderer& r, const GameObject& part) {
  const GameObject* parent = part.parent();
  if (!parent) return false;
  // A hook's parts hang from its moving line, whose parent holds the hook.
  const GameObject* owner = parent->parent();
  const Fishing* hook = owner ? owner->GetComponent<Fishing>() : nullptr;
  if (hook && hook->parents.Get() != parent) hook = nullptr;
  const Tongs* tongs = parent->GetComponent<Tongs>();
  if (!hook && !tongs) return false;
  // Every part of the hazard asks; the first one draws the whole.
  const GameObject& frame = *parent;
  if (!drawnHazards_.insert(&frame).second) return true;
  const float ppu = r.view().PixelsPerUnit() * std::abs(frame.transform().lossyScale().x);
  auto at = [&](Vec2 local) {
    return r.DrawnScreenPoint(frame, frame.transform().TransformPoint({local.x, local.y, 0}));
  };
  if (hook) {
    PaintFishingHook(r.canvas(), at, ppu, 40);
    return true;
  }
  const SkinnedMesh* mesh = tongs->tongs.Get();
  // A weight of 50 or more counts as fully closed, 25 as half.
  float target = mesh ? std::clamp(mesh->GetBlendShapeWeight(0) / 50, 0.0f, 1.0f) : 0;
  // The tongs snap shut in the game; drawn, they close over a tenth of a second.
  float& shown = tongsClosed_[&frame];
  // The share of the full travel allowed in this frame: 1/6 at 60 frames a second, so closing or
  // opening takes six frames. shown refers to the map's entry, which carries the position over to
  // the next frame.
  float step = static_cast<float>(frameSeconds_ / 0.1);
  shown += std::clamp(target - shown, -step, step);
  float near = 0;
  // 1 at the fish, 0.5 two units away and 0 from four units on; it stays 0 until the fish has been
  // seen.
  if (fishSeenAt_ >= 0)
    near =
        std::clamp(1 - (frame.transform().position().xy() - fishWorld_).Length() / 4, 0.0f, 1.0f);
  PaintTongs(r.canvas(), at, ppu, shown, near, static_cast<float>(now_));
  return true;
}

float GameArt::Squash() const {
  double t = now_ - squashStart_;
  if (t < 0 || t >= kSquashSeconds) return 0;
  // Half a sine wave: no squash at the start, the full one at 0.05 s, none again at 0.1 s.
  return static_cast<float>(std::sin(t / kSquashSeconds * 3.14159265));
}

// Reads the clock itself and not now_, so the offset does not depend on BeginFrame having run in
// this frame.
Vec2 GameArt::ViewShift() {
  return effects_.ShakeOffset(Time::RealtimeSinceStartup());
}

bool GameArt::DrawSky(SceneRenderer& r) {
  GameManager* gm = GameManager::inst.Get();
  if (!gm) return false;
  r.PaintSky(PaletteFor(gm->CurrentStage, gm->isHell).sky);
  return true;
}

// The first matching test wins, so a new material or tag must go above any test that would also
// accept it. Past the check for a single four-cornered polygon, the rest can rely on box.
bool GameArt::DrawShape(SceneRenderer& r, const ShapeRenderer& shape, const ScreenShape& o) {
  GameManager* gm = GameManager::inst.Get();
  if (!gm) return false;
  const GameObject& obj = shape.gameObject();
  SdlCanvas& canvas = r.canvas();
  const float t = static_cast<float>(now_);
  // The fish's own bodies and eye: the skin painter draws the whole fish.
  if (MaterialIs(shape, "FishSkin") || MaterialIs(shape, "FishEnding") || MaterialIs(shape, "Eye"))
    return true;
  const StagePalette& pal = PaletteOf(obj);
  if (MaterialIs(shape, "PortalCore")) return true;  // part of its portal
  if (DrawHazard(r, obj)) return true;
  // A prefix test; PortalCore would match too and is therefore caught above.
  if (shape.material && shape.material->name.rfind("Portal", 0) == 0) {
    for (const ScreenShape::Disc& d : o.discs)
      PaintPortal(canvas, d.centre, d.radius, shape.DrawColor(), t);
    return true;
  }
  if (MaterialIs(shape, "Ring")) {
    // The ring's segments: the first one draws the whole ring, around its parent.
    const GameObject* ring = obj.parent();
    // The other segments return true unpainted. The radius is this segment's distance from the
    // ring's centre on screen: 2 units at scale 1.5 and 24 pixels per unit make 72.
    if (!ring || !ring->GetComponent<Ring>() || obj.name != "Seg0") return true;
    float ppu = r.view().PixelsPerUnit();
    float scale = std::abs(ring->transform().lossyScale().x);
    float radius = obj.transform().localPosition().Length() * scale * ppu;
    PaintRing(canvas, r.DrawnScreenPoint(*ring, ring->transform().position()), radius,
              std::max(3.0f, shape.size.y * scale * ppu), t);
    return true;
  }
  if (MaterialIs(shape, "Warning")) {
    // The hand's reach glows only while the fish is near.
    if (o.polygons.size() != 1 || fishSeenAt_ < 0) return true;
    ScreenBox zone = ScreenBox::FromQuad(o.polygons[0]);
    float near = (obj.transform().position().xy() - fishWorld_).Length();
    if (near < 4) {
      // The opacity pulses between 0.04 and 0.2 and falls off with distance, to half at two units.
      Color glow = Hex(0xFF3A20, (0.12f + 0.08f * std::sin(t * 6)) * (1 - near / 4));
      canvas.FillConvex(zone.Rounded(12), glow);
    }
    return true;
  }
  if (obj.CompareTag("CANDY")) {
    for (const ScreenShape::Disc& d : o.discs) {
      PaintCandy(canvas, d.centre, d.radius * kCandyScale, ColourOf(obj), t);
      // Noted for AfterWorld, which looks for candies that are missing from the following frame's
      // list.
      candies_.push_back({&obj, obj.transform().position().xy()});
    }
    return true;
  }
  if (obj.CompareTag("TEXT")) {
    auto* sign = obj.GetComponent<FishText>();
    Vec2 at =
        o.discs.empty() ? r.DrawnScreenPoint(obj, obj.transform().position()) : o.discs[0].centre;
    std::string text = sign ? sign->fishText : "!";
    float pixels = kSignPixels * HudScale(canvas.height());
    Vec2 size = SignBoardSize(r.fonts(), text, pixels);
    at.y += std::sin(t * 1.3f) * 1.5f;
    Vec2 textSize = SignTextSize(r.fonts(), text, pixels);
    // The board alone is cached, under the text's hash; the text is written over it in each frame
    // at the same bobbing position.
    DrawSteady(r, obj, std::hash<std::string>{}(text), at, size, [&](SdlCanvas& c, Vec2 origin) {
      PaintSignBoard(c, origin + size * 0.5f, textSize, pixels);
    });
    PaintSignText(canvas, r.fonts(), at, text, pixels);
    return true;
  }
  const bool edge = MaterialIs(shape, "Wall") || MaterialIs(shape, "Object") ||
                    MaterialIs(shape, "HellWall") || MaterialIs(shape, "HellObject");
  if (o.polygons.size() != 1 || o.polygons[0].size() != 4) {
    // Round bumpers and bollards are of the stage's walls and lips.
    for (const ScreenShape::Disc& d : o.discs)
      PaintOutlinedDisc(canvas, d.centre, d.radius, edge ? pal.edge : shape.DrawColor());
    for (const auto& p : o.polygons) PaintOutlinedPolygon(canvas, p, shape.DrawColor());
    return true;
  }
  ScreenBox box = ScreenBox::FromQuad(o.polygons[0]);
  if (obj.CompareTag("DEATH")) {
    PaintDeathLine(canvas, box,
                   &obj == gm->HellDeathLine.Get() ? PaletteFor(0, true) : PaletteFor(0, false), t);
    return true;
  }
  if (MaterialIs(shape, "BillboardBlank")) {
    PaintBlankPoster(canvas, box, pal, shape.DrawColor());
    return true;
  }
  if (MaterialIs(shape, "Band") && obj.parent() && obj.parent()->name == "AdPicture") {
    const GameObject* board = obj.parent()->Find("Board");
    const ShapeRenderer* boardShape = board ? board->GetComponent<ShapeRenderer>() : nullptr;
    PaintAdBand(canvas, box, shape.DrawColor(),
                boardShape ? boardShape->DrawColor() : shape.DrawColor());
    return true;
  }
  if (MaterialIs(shape, "SlowField") || MaterialIs(shape, "DecelField") ||
      MaterialIs(shape, "HellGate")) {
    PaintField(canvas, box, shape.DrawColor(), t);
    return true;
  }
  if (MaterialIs(shape, "Rail")) {
    PaintRail(canvas, box);
    return true;
  }
  if (MaterialIs(shape, "Platform")) {
    PaintPlank(canvas, box, pal, obj.transform().position().x);
    return true;
  }
  if (MaterialIs(shape, "String")) {
    canvas.FillConvex(o.polygons[0], Color{0.95f, 0.95f, 0.95f, 0.8f});
    return true;
  }
  if (obj.CompareTag("NEXT")) {
    PaintNextPad(canvas, box, t);
    return true;
  }
  if (&obj == gm->FishTextBox.Get()) {
    // The bubble grows to hold its text (the pop-in scales both alike).
    if (TextMesh* text = gm->FishText.Get(); text && shape.shape == ShapeKind::Box) {
      // The half-height the box would have at scale 1. The drawn one divided by it gives the
      // pop-in's progress: 30 of 60 pixels is 0.5, and the room needed for the text is halved to
      // match.
      float unscaled = shape.size.y * 0.5f * r.view().PixelsPerUnit();
      float pop = unscaled > 0 ? box.half.y / unscaled : 1;
      float pixels =
          static_cast<float>(text->fontSize) * text->characterSize * r.view().PixelsPerUnit();
      Vec2 need =
          r.fonts().MeasureBlock(text->text, pixels) * 0.5f + Vec2{pixels * 0.6f, pixels * 0.45f};
      box.half = {std::max(box.half.x, need.x * pop), std::max(box.half.y, need.y * pop)};
    }
    Vec2 fish =
        gm->Fish ? r.DrawnScreenPoint(*gm->Fish, gm->Fish->transform().position()) : box.centre;
    PaintBubble(canvas, box, fish);
    return true;
  }
  if (obj.GetComponent<StageManager>()) {
    // The mark is painted with the running time, so it stays out of the cached picture; painted
    // first, it lies under the plank.
    if (&obj == gm->NextStageObject() && !EndingShown()) PaintTargetMark(canvas, box, pal, t);
    float seed = obj.transform().position().x;
    // The cached picture shows a level plank, so a tilted one is painted afresh.
    if (std::abs(box.ux.y) > 1e-3f) {
      PaintPlank(canvas, box, pal, seed);
      return true;
    }
    // Room for the outline around and the shadow below.
    const float pad = 4, drop = 4;
    Vec2 size = box.half * 2 + Vec2{pad * 2, pad * 2 + drop};
    // Palette and position vary the plank's look, and DrawSteady adds the size. Anything else that
    // comes to change the look must join the key, or an old picture would be shown.
    std::uint64_t key =
        SpriteCache::Mix(SpriteCache::Mix(std::hash<std::string>{}(pal.name), seed), 1.0f);
    // The picture's centre lies half the drop below the plank's, and the local box is moved up by
    // as much, so the plank stays in its place.
    DrawSteady(
        r, obj, key, box.centre - Vec2{0, drop * 0.5f}, size, [&](SdlCanvas& c, Vec2 origin) {
          ScreenBox local = box;
          local.centre =
              origin + Vec2{std::ceil(size.x) * 0.5f, std::ceil(size.y) * 0.5f + drop * 0.5f};
          local.ux = {1, 0};
          local.uy = {0, 1};
          PaintPlank(c, local, pal, seed);
        });
    return true;
  }
  if (edge) {
    PaintEdge(canvas, box, pal);
    return true;
  }
  PaintOutlinedPolygon(canvas, o.polygons[0], shape.DrawColor());
  return true;
}

bool GameArt::DrawSkin(SceneRenderer& r, const SkinnedMesh& mesh, const std::vector<Vec2>& bones) {
  if (GameManager::inst && DrawHazard(r, mesh.gameObject())) return true;
  if (!GameManager::inst || !(mesh.mesh.empty() || mesh.mesh == "fish") || bones.empty())
    return false;
  FishPose pose;
  pose.chain = bones;
  pose.pixelsPerUnit = r.view().PixelsPerUnit();
  pose.squash = Squash();
  pose.time = static_cast<float>(now_);
  bool ending = mesh.material && mesh.material->name == "FishEnding";
  PaintFish(r.canvas(), pose, FishColours(ending));
  return true;
}

bool GameArt::DrawLine(SceneRenderer& r, const LineRenderer& line,
                       const std::vector<Vec2>& points) {
  GameManager* gm = GameManager::inst.Get();
  if (!gm) return false;
  float s = HudScale(r.canvas().height());
  if (gm->fishController && &line == gm->fishController->inputLine.Get()) {
    // Drawn over the fish and everything else of the world, in AfterWorld.
    aim_ = points;
    return true;
  }
  if (&line == gm->PlayerTraceLine.Get()) {
    PaintTrace(r.canvas(), points, s);
    return true;
  }
  return false;
}

namespace {

// Where a text over the play reads whole: the HUD's safe area above the power
// meter's strip (kept for it whether the meter is shown or not).
Rect TextSafeArea(int width, int height) {
  Rect safe = HudSafeArea(width, height);
  const float meterTop = std::max(PowerControls::MinusButton(width, height).max.y,
                                  PowerControls::Meter(width, height).max.y);
  // The side margin doubles as the gap above the meter: a meter top of 120 and a margin of 12
  // raise the lower edge to 132. The cap at max.y keeps the area from turning inside out in a low
  // window.
  safe.min.y = std::min(std::max(safe.min.y, meterTop + safe.min.x), safe.max.y);
  return safe;
}

}  // namespace

// The welcome text stands in the world, where the camera may leave it half
// off the screen or under the cross-promotion button: it is drawn as near
// its place as it reads whole, inside the safe area and clear of the button.
bool GameArt::DrawText(SceneRenderer& r, const TextMesh& text, Vec2 at, float pixels) {
  GameManager* gm = GameManager::inst.Get();
  if (!gm || &text != gm->WelcomeHellText.Get()) return false;
  constexpr float kOutline = 3;
  const Vec2 block = r.fonts().MeasureBlock(text.text, pixels);
  const Vec2 f = AnchorFraction(text.anchor);
  const Rect wanted{at - Vec2{block.x * f.x, block.y * f.y},
                    at + Vec2{block.x * (1 - f.x), block.y * (1 - f.y)}};
  const Vec2 pad{kOutline, kOutline};
  Rect safe = TextSafeArea(r.canvas().width(), r.canvas().height());
  safe = {safe.min + pad, safe.max - pad};
  std::optional<Rect> button = CrossPromotionRect(*gm);
  if (button) button = Rect{button->min - pad - Vec2{0, kShadowDrop}, button->max + pad};
  const Rect placed = PlaceText(wanted, safe, button);
  const float scale = block.x > 0 ? placed.size().x / block.x : 1;
  welcomeText_ = Rect{placed.min - pad, placed.max + pad};
  Color fill = text.color, outline = Hex(0x1A0505, text.color.a);
  // The anchor point keeps its relative place in the moved block: 100 pixels from the left of a
  // block 200 wide become 75 when it is placed 150 wide.
  r.fonts().DrawOutlined(r.canvas(), text.text, placed.min + (at - wanted.min) * scale, text.anchor,
                         pixels * scale, fill, outline, kOutline);
  return true;
}

void GameArt::AfterWorld(SceneRenderer& r) {
  SdlCanvas& canvas = r.canvas();
  effects_.Draw(canvas, r.view());
  if (!aim_.empty()) PaintAimDots(canvas, aim_, HudScale(canvas.height()));
  // Emptied here, so a frame in which the aim line is not drawn shows no old dots.
  aim_.clear();
  // Candy that vanished next to the fish was picked up: stars rise from it.
  for (const Seen& before : candiesBefore_) {
    // Compared by address alone, so the old candy need not exist any more. The distance to the
    // fish tells a pick-up from a candy that went away for another reason.
    bool still = std::any_of(candies_.begin(), candies_.end(),
                             [&](const Seen& s) { return s.object == before.object; });
    if (!still && fishSeenAt_ >= 0 && (before.world - fishWorld_).Length() < 3)
      effects_.Sparkle(before.world, now_);
  }
  const Vec2 size{static_cast<float>(canvas.width()), static_cast<float>(canvas.height())};
  float scale = Time::TimeScale();
  // A time scale of 0 is a stop and gets no tint.
  if (scale > 0 && scale < 0.99f) {
    // Slow motion: a cool tint and darker edges.
    canvas.FillRect({0, 0}, size, Color{0.35f, 0.45f, 1.0f, 0.12f});
    float edge = size.x * 0.08f;
    canvas.FillConvexShaded({{0, 0}, {edge, 0}, {edge, size.y}, {0, size.y}},
                            {Color{0.1f, 0.1f, 0.3f, 0.3f}, Color{0.1f, 0.1f, 0.3f, 0},
                             Color{0.1f, 0.1f, 0.3f, 0}, Color{0.1f, 0.1f, 0.3f, 0.3f}});
    canvas.FillConvexShaded(
        {{size.x - edge, 0}, {size.x, 0}, {size.x, size.y}, {size.x - edge, size.y}},
        {Color{0.1f, 0.1f, 0.3f, 0}, Color{0.1f, 0.1f, 0.3f, 0.3f}, Color{0.1f, 0.1f, 0.3f, 0.3f},
         Color{0.1f, 0.1f, 0.3f, 0}});
  }
  // Comes last, so the dim also covers the effects, the aim dots and the tint.
  if (endingDim_ > 0) canvas.FillRect({0, 0}, size, Color{0, 0, 0, endingDim_});
}

bool GameArt::DrawUIText(SceneRenderer& r, const UIText& text, Rect, float) {
  GameManager* gm = GameManager::inst.Get();
  if (!gm) return false;
  // The power value is part of the power meter.
  if (gm->fishController && &text == gm->fishController->jumpPowerText.Get()) return true;
  if (&text == gm->EndingText.Get()) {
    PaintEndingPanel(r.canvas(), r.fonts(), text.text, text.color.a);
    return true;
  }
  return false;
}

void GameArt::AfterUI(SceneRenderer& r) {
  // Stands ahead of the check for a game, so the sprite cache's frame is ended without one too.
  if (sprites_) sprites_->EndFrame();
  GameManager* gm = GameManager::inst.Get();
  if (!gm) return;
  SdlCanvas& canvas = r.canvas();
  if (now_ < hellEndingUntil_) {
    // The seconds since the hell ending began, doubled, so the panel fades in over half a second.
    float a =
        std::min(1.0f, static_cast<float>(kHellEndingSeconds - (hellEndingUntil_ - now_)) * 2);
    PaintEndingPanel(canvas, r.fonts(), "You escaped\nthe furnace!\n\nNo more ads", a);
  }
  if (EndingShown()) {
    DimCrossPromotion(canvas, *gm);
    return;
  }
  HudCounts counts;
  // The game counts stages from 0, the HUD from 1.
  counts.stage = gm->CurrentStage + 1;
  counts.jumps = gm->JumpCount;
  counts.deaths = gm->DeathCount;
  counts.hell = gm->isHell;
  PaintHud(canvas, r.fonts(), counts);
  if (hintShown_ && gm->Fish)
    PaintFlingHint(canvas, r.fonts(),
                   r.DrawnScreenPoint(*gm->Fish, gm->Fish->transform().position()),
                   static_cast<float>(now_ - hintStart_));
}

// The cross-promotion button sits on the game's canvas, drawn after the
// ending has dimmed the world: it is dimmed as much here, so that the ending
// darkens everything but its own panel.
void GameArt::DimCrossPromotion(SdlCanvas& canvas, const GameManager& gm) const {
  std::optional<Rect> button = CrossPromotionRect(gm);
  if (!button) return;
  const Rect& r = *button;
  float corner = std::min(r.size().x, r.size().y) * 0.12f;
  // With its shadow below.
  canvas.FillRoundedRect(r.min + Vec2{0, -kShadowDrop}, r.max, corner, Color{0, 0, 0, endingDim_});
}

// Looks among the direct children of the ending text's parent and takes the first active button
// that has a UIRect. The result is empty when there is no ending text, no parent or no such child;
// DrawText then places its text without an obstacle and DimCrossPromotion paints nothing.
std::optional<Rect> GameArt::CrossPromotionRect(const GameManager& gm) {
  const GameObject* canvasObject = gm.EndingText ? gm.EndingText->gameObject().parent() : nullptr;
  if (!canvasObject) return std::nullopt;
  for (int i = 0; i < canvasObject->ChildCount(); ++i) {
    const GameObject& child = canvasObject->Child(i);
    if (!child.activeInHierarchy() || !child.GetComponent<Brindlo::CPButton>()) continue;
    if (auto* rect = child.GetComponent<UIRect>()) return rect->ScreenRect();
  }
  return std::nullopt;
}
