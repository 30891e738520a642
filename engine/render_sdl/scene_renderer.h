#pragma once
// Draws the engine's scenes through an SDL renderer: the same code draws a
// window frame and an offscreen screenshot.
//
// One frame, back to front: the sky; the world items of every active object
// (ShapeRenderer, SkinnedMesh, LineRenderer, ParticleEffect, TextMesh) by
// sorting layer, then sorting order, then scene-tree order, seen through the
// main CameraBrain (with bodies drawn between their last two physics steps
// when a BodyView is given); the screen-space UI of each Canvas (UIImage,
// UIButton, UIText) by canvas sortingOrder; then the overlays the front end
// added (ads, pause label). Main thread only.

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/text_fit_cache.h"
#include "engine/render_sdl/body_view.h"
#include "engine/render_sdl/font_cache.h"
#include "engine/render_sdl/sdl_canvas.h"
#include "engine/render_sdl/sky_painter.h"
#include "engine/render_sdl/stamp_cache.h"
#include "engine/render_sdl/world_art.h"
#include "engine/render_sdl/world_view.h"
#include "engine/ui/rect.h"

class Component;
class GameObject;
class Canvas;

class SceneRenderer {
 public:
  /// Draws with renderer, which it borrows for its lifetime.
  explicit SceneRenderer(SDL_Renderer* renderer);
  ~SceneRenderer();

  /// Sorting layers from back to front; an unknown name draws as "Default".
  std::vector<std::string> sortingLayers{"Background", "Default", "Foreground", "Text", "UI"};
  /// The plain sky (an art may draw its own).
  SkyLook sky;

  /// Interpolated body poses and collider outlines; may be null. Borrowed.
  void SetBodyView(const BodyView* view) { bodyView_ = view; }
  /// The look drawn over the plain drawing; may be null. Borrowed.
  void SetArt(WorldArt* art) { art_ = art; }

  using Overlay = std::function<void(SdlCanvas&, FontCache&)>;
  /// Drawn after the UI, in the order added.
  void AddOverlay(Overlay overlay) { overlays_.push_back(std::move(overlay)); }

  /// Draws what a UI object shows beyond the engine's own components (a
  /// video, a drawn logo) into its screen rectangle, faded by alpha; returns
  /// true when it drew the object's background (then its image is not drawn).
  using UiPainter =
      std::function<bool(const GameObject&, Rect screenRect, float alpha, SdlCanvas&, FontCache&)>;
  void AddUiPainter(UiPainter painter) { uiPainters_.push_back(std::move(painter)); }

  /// Draws the current engine's scenes onto the whole output of width x
  /// height pixels (the screen size the game lays out for). Does not present.
  void Draw(int width, int height);

  /// The view the last Draw used.
  const WorldView& view() const { return view_; }
  FontCache& fonts() { return fonts_; }
  /// The canvas of the frame being drawn (valid inside Draw and its hooks).
  SdlCanvas& canvas() { return *canvas_; }
  SDL_Renderer* renderer() const { return renderer_; }
  /// Fills the output with the plain sky.
  void DrawPlainSky() { PaintSky(sky); }
  /// Fills the output with a sky of this look, scrolled with the camera.
  void PaintSky(const SkyLook& look);

  /// A world point of an object, as drawn (between physics steps) on screen.
  Vec2 DrawnScreenPoint(const GameObject& object, Vec3 world);
  /// An object's rotation as drawn, degrees.
  float DrawnRotation(const GameObject& object);

 private:
  struct Item;
  struct Adjust;
  void Collect(GameObject& object, std::vector<Item>& world, std::vector<Canvas*>& canvases,
               int& seq);
  int LayerIndex(const std::string& name) const;
  WorldView ViewFor(int width, int height);
  const Adjust& AdjustFor(const GameObject& object);
  Vec2 WorldPoint(const GameObject& object, Vec3 local);
  Vec2 Drawn(const GameObject& object, Vec3 world);
  ScreenShape ShapeOutline(const class ShapeRenderer& shape);

  void DrawItem(const Item& item);
  void DrawShape(const class ShapeRenderer& shape);
  void DrawSkin(const class SkinnedMesh& mesh);
  void DrawLine(const class LineRenderer& line);
  void DrawParticles(const class ParticleEffect& effect);
  void DrawTextMesh(const class TextMesh& text);
  void DrawCanvas(Canvas& canvas);
  /// alpha: the product of the canvas groups above object; button: the
  /// screen rectangle of the nearest button at or above it, if any.
  void DrawUIObject(GameObject& object, float alpha, std::optional<Rect> button = std::nullopt);
  /// A text inside a button (button set) is fitted to the button's face.
  void DrawUIText(const class UIText& text, const class UIRect& rect, float scale, float alpha,
                  std::optional<Rect> button);

  SDL_Renderer* renderer_;
  FontCache fonts_;
  /// The button captions' fits, measured with fonts_.
  TextFitCache captionFits_;
  SkyPainter sky_;
  StampCache stamps_;
  std::unique_ptr<SdlCanvas> canvas_;
  const BodyView* bodyView_ = nullptr;
  WorldArt* art_ = nullptr;
  std::vector<Overlay> overlays_;
  std::vector<UiPainter> uiPainters_;
  WorldView view_;
  std::unordered_map<const GameObject*, Adjust> adjust_;
  std::vector<Vec2> points_;
};
