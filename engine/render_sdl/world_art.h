#pragma once
// A look laid over the scene renderer: the front end that knows what the
// objects are (a platform, a pickup, the player) draws them its own way and
// leaves the rest to the renderer's plain drawing. Each hook returns false
// to let the renderer draw the item as it would without an art. Main thread
// only; the renderer calls the hooks in drawing order within one Draw.

#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rect.h"

class LineRenderer;
class SceneRenderer;
class ShapeRenderer;
class SkinnedMesh;
class TextMesh;
class UIText;

/// A shape as the renderer would fill it, in screen pixels (x right, y up).
struct ScreenShape {
  /// Filled polygons (a box, a polygon, a collider's convex pieces).
  std::vector<std::vector<Vec2>> polygons;
  struct Disc {
    Vec2 centre;
    float radius = 0;
  };
  /// Filled discs (circle shapes and circle colliders).
  std::vector<Disc> discs;
  /// The object's drawn rotation about z, degrees counter-clockwise.
  float rotation = 0;
};

class WorldArt {
 public:
  virtual ~WorldArt() = default;

  /// Before anything of a frame is drawn; the renderer's view is set.
  virtual void BeginFrame(SceneRenderer&) {}
  /// A shift of the camera for this frame, in screen pixels (a shake).
  virtual Vec2 ViewShift() { return {}; }
  /// The background behind the world.
  virtual bool DrawSky(SceneRenderer&) { return false; }
  virtual bool DrawShape(SceneRenderer&, const ShapeRenderer&, const ScreenShape&) { return false; }
  /// A skinned mesh over its bones' drawn points (screen pixels, first = root).
  virtual bool DrawSkin(SceneRenderer&, const SkinnedMesh&, const std::vector<Vec2>&) {
    return false;
  }
  /// A line renderer over its drawn points (screen pixels).
  virtual bool DrawLine(SceneRenderer&, const LineRenderer&, const std::vector<Vec2>&) {
    return false;
  }
  /// A 3D text at its drawn point with its pixel height.
  virtual bool DrawText(SceneRenderer&, const TextMesh&, Vec2, float) { return false; }
  /// After the world, before the UI: screen-wide tints and effects.
  virtual void AfterWorld(SceneRenderer&) {}
  /// A UI text in its screen rectangle at its pixel height; true also hides it.
  virtual bool DrawUIText(SceneRenderer&, const UIText&, Rect, float) { return false; }
  /// After the UI and before the overlays: a HUD.
  virtual void AfterUI(SceneRenderer&) {}
};
