#pragma once
// The game's look over the scene renderer: it knows what the scene's
// objects are (through the flow controller, their tags, components and
// materials) and draws each in the style of its stage group, adds the feel
// (shake, bursts, splashes, slow-motion tint, landing squash), the HUD, the
// first launch's hint and the ending's dimmed screen and panel. Objects it
// does not know are drawn plainly, outlined. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/window/feel_effects.h"
#include "engine/render_sdl/sprite_cache.h"
#include "engine/render_sdl/world_art.h"
#include "engine/ui/rect.h"

class GameManager;
class GameObject;
class SdlCanvas;
struct StagePalette;

class GameArt : public WorldArt {
 public:
  /// How dark the ending makes everything behind its panel (alpha of black).
  static constexpr float kEndingDim = 0.7f;

  void BeginFrame(SceneRenderer& r) override;
  Vec2 ViewShift() override;
  bool DrawSky(SceneRenderer& r) override;
  bool DrawShape(SceneRenderer& r, const ShapeRenderer& shape, const ScreenShape& outline) override;
  bool DrawSkin(SceneRenderer& r, const SkinnedMesh& mesh, const std::vector<Vec2>& bones) override;
  bool DrawLine(SceneRenderer& r, const LineRenderer& line,
                const std::vector<Vec2>& points) override;
  bool DrawText(SceneRenderer& r, const TextMesh& text, Vec2 at, float pixels) override;
  void AfterWorld(SceneRenderer& r) override;
  bool DrawUIText(SceneRenderer& r, const UIText& text, Rect rect, float pixels) override;
  void AfterUI(SceneRenderer& r) override;

  /// The ending (or the hidden stages' ending) is on screen: no HUD.
  bool EndingShown() const { return endingDim_ > 0; }
  /// The first launch's hint is on screen.
  bool HintShown() const { return hintShown_; }
  /// Clears and landings from a fall seen so far (each one shakes or squashes).
  int clearCount() const { return clears_; }
  int landingCount() const { return landings_; }
  const FeelEffects& effects() const { return effects_; }
  /// Where the welcome text was drawn last (screen pixels, its outline included).
  std::optional<Rect> welcomeTextRect() const { return welcomeText_; }
  /// The cross-promotion button on the game's canvas, when it is shown.
  static std::optional<Rect> CrossPromotionRect(const GameManager& gm);

 private:
  /// How far below the cross-promotion button its shadow reaches, pixels.
  static constexpr float kShadowDrop = 4;
  struct StageInfo {
    int index = 0;
    bool hell = false;
  };
  void IndexStages(const GameManager& gm);
  const StageInfo* StageOf(const GameObject& object) const;
  const StagePalette& PaletteOf(const GameObject& object) const;
  void Observe(GameManager& gm, SceneRenderer& r);
  void DimCrossPromotion(SdlCanvas& canvas, const GameManager& gm) const;
  float Squash() const;
  /// Draws the hook or the tongs that part belongs to (once a frame); false
  /// when it is part of neither.
  bool DrawHazard(SceneRenderer& r, const GameObject& part);
  /// Paints an axis-aligned picture of an object once and copies it while
  /// its size stays; a size that changes (a zoom, a pop-in) is painted directly.
  void DrawSteady(SceneRenderer& r, const GameObject& object, std::uint64_t key, Vec2 centre,
                  Vec2 size, const std::function<void(SdlCanvas&, Vec2 origin)>& paint);

  FeelEffects effects_;
  std::unique_ptr<SpriteCache> sprites_;
  std::unordered_map<const GameObject*, Vec2> sizes_, sizesBefore_;
  std::unordered_map<const GameObject*, StageInfo> stages_;
  double now_ = 0;
  bool started_ = false;
  int lastStage_ = 0, lastDeaths_ = 0, lastJumps_ = 0;
  bool lastHell_ = false;
  Vec2 fishWorld_, fishVelocity_;
  double fishSeenAt_ = -1;
  double squashStart_ = -10;
  bool hintEligible_ = false, hintShown_ = false;
  double hintStart_ = 0;
  double endingStart_ = -1;
  double hellEndingUntil_ = -1;
  float endingDim_ = 0;
  struct Seen {
    const GameObject* object;
    Vec2 world;
  };
  std::vector<Seen> candies_, candiesBefore_;
  std::vector<Vec2> aim_;
  std::unordered_set<const GameObject*> drawnHazards_;
  std::unordered_map<const GameObject*, float> tongsClosed_;
  double frameSeconds_ = 0;
  int clears_ = 0, landings_ = 0;
  std::optional<Rect> welcomeText_;
};
