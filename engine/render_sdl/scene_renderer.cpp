/*
 * Turns the scene trees into one frame. Draw settles the view, then Collect walks the roots and
 * sorts what it finds into world items and canvases; the items are drawn from one sorted list, the
 * canvases by a recursive walk afterwards. Points of shapes, skins, lines and texts go through
 * Drawn, which shifts them with their interpolated body, and then through view_, which makes them
 * pixels. The shifts are kept in adjust_ for one frame. An art hook that returns true replaces the
 * plain drawing of that item.
 */
#include "engine/render_sdl/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera_brain.h"
#include "engine/core/engine.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/skinned_mesh.h"
#include "engine/render/text_fit_cache.h"
#include "engine/render/text_mesh.h"
#include "engine/render_sdl/rotate_degrees.h"
#include "engine/render_sdl/skin_body.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

namespace {

// Particles carry no sorting fields: they draw on top of their layer.
constexpr int kParticleOrder = 200;
// TextMesh font size 0: the font's default.
constexpr int kDefaultTextSize = 14;

// Button captions never drop below this height, however long they are.
constexpr float kMinButtonTextPixels = 9;

// Where a button's caption may go: its own rectangle within the button's,
// kept off the button's rounded corners and edges.
Rect ButtonTextBox(Rect text, Rect button) {
  // A 200 x 50 button has an inset of 6: the face loses 6 pixels at each side and 3 at top and
  // bottom.
  float inset = std::min(button.size().x, button.size().y) * 0.12f;
  Rect face{button.min + Vec2{inset, inset * 0.5f}, button.max - Vec2{inset, inset * 0.5f}};
  Vec2 min{std::max(text.min.x, face.min.x), std::max(text.min.y, face.min.y)};
  Vec2 max{std::min(text.max.x, face.max.x), std::min(text.max.y, face.max.y)};
  // Where the text's rectangle misses the face, max is raised to min, which gives an empty box
  // instead of a negative size.
  return {min, Vec2{std::max(max.x, min.x), std::max(max.y, min.y)}};
}

Color Multiply(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

Color Darker(Color c, float f) {
  return {c.r * f, c.g * f, c.b * f, c.a};
}

// A skinned mesh has no sorting fields of its own: it covers the shapes
// drawn on its bones (it comes later in the tree at their order), and what
// sorts above them (an eye) stays on top of it.
int SkinOrder(const SkinnedMesh& mesh) {
  int order = 0;
  bool any = false;
  for (const Handle<Transform>& b : mesh.bones) {
    auto* s = b ? b->gameObject().GetComponent<ShapeRenderer>() : nullptr;
    if (!s) continue;
    // The first shape found sets the order outright, so negative orders survive: -5 and -3 give
    // -3, not the initial 0. Without a shape on its bones the mesh sorts at 0.
    order = any ? std::max(order, s->sortingOrder) : s->sortingOrder;
    any = true;
  }
  return order;
}

}  // namespace

// DrawItem casts by this kind without a check, so Collect must pair each kind with the type its
// dynamic_cast found.
enum class ItemKind { Shape, Skin, Line, Particles, Text };

// A world component with its sort keys. The component is borrowed from the scene, so items must
// not be kept past the frame.
struct SceneRenderer::Item {
  int layer;
  int order;
  int seq;
  ItemKind kind;
  Component* component;
};

// The pose of the nearest body at or above an object, where it is (now) and where it is shown
// (drawn). While moved is false there is no such pose, and points stay as they are.
struct SceneRenderer::Adjust {
  bool moved = false;
  PlanePose now;
  PlanePose drawn;
};

SceneRenderer::SceneRenderer(SDL_Renderer* renderer)
    : renderer_(renderer), fonts_(renderer), sky_(renderer), stamps_(renderer) {}

// Defined here because adjust_ holds Adjust by value, and the header only declares that type.
SceneRenderer::~SceneRenderer() = default;

// The place in sortingLayers is the sort key: in the default list "Text" is 3, and an unknown name
// becomes "Default", 1. If the list has no "Default" either, the result is its size, in front of
// all named layers.
int SceneRenderer::LayerIndex(const std::string& name) const {
  auto it = std::find(sortingLayers.begin(), sortingLayers.end(), name);
  if (it == sortingLayers.end())
    it = std::find(sortingLayers.begin(), sortingLayers.end(), "Default");
  return static_cast<int>(it - sortingLayers.begin());
}

void SceneRenderer::Collect(GameObject& object, std::vector<Item>& world,
                            std::vector<Canvas*>& canvases, int& seq) {
  if (!object.activeInHierarchy()) return;
  // A canvas ends the world walk even when it is disabled: world components on it or below it are
  // not collected, and DrawUIObject visits its children instead.
  if (auto* canvas = object.GetComponent<Canvas>()) {
    if (canvas->enabled()) canvases.push_back(canvas);
    return;
  }
  for (const auto& owned : object.Components()) {
    Component* c = owned.get();
    if (!c->IsAlive() || !c->enabled()) continue;
    if (auto* s = dynamic_cast<ShapeRenderer*>(c))
      world.push_back(
          {LayerIndex(s->sortingLayerName), s->sortingOrder, seq++, ItemKind::Shape, c});
    else if (auto* m = dynamic_cast<SkinnedMesh*>(c))
      world.push_back({LayerIndex("Default"), SkinOrder(*m), seq++, ItemKind::Skin, c});
    else if (auto* l = dynamic_cast<LineRenderer*>(c))
      world.push_back({LayerIndex(l->sortingLayerName), l->sortingOrder, seq++, ItemKind::Line, c});
    else if (auto* p = dynamic_cast<ParticleEffect*>(c); p && p->isPlaying())
      world.push_back({LayerIndex("Default"), kParticleOrder, seq++, ItemKind::Particles, c});
    else if (auto* t = dynamic_cast<TextMesh*>(c))
      world.push_back({LayerIndex(t->sortingLayerName), t->sortingOrder, seq++, ItemKind::Text, c});
  }
  for (int i = 0; i < object.ChildCount(); ++i) Collect(object.Child(i), world, canvases, seq);
}

// Asks for the object's own body pose first and otherwise takes its parent's answer, so a subtree
// moves with the nearest body above it. Each object asked on the way up is remembered as well, so
// siblings find the answer ready.
const SceneRenderer::Adjust& SceneRenderer::AdjustFor(const GameObject& object) {
  auto it = adjust_.find(&object);
  if (it != adjust_.end()) return it->second;
  Adjust a;
  if (bodyView_ && bodyView_->DrawnPose(object, a.now, a.drawn))
    a.moved = true;
  else if (object.parent())
    a = AdjustFor(*object.parent());
  // An unordered_map keeps references to its elements valid as it grows, so the result can be used
  // until Draw clears the map.
  return adjust_[&object] = a;
}

Vec2 SceneRenderer::Drawn(const GameObject& object, Vec3 world) {
  const Adjust& a = AdjustFor(object);
  if (!a.moved) return world.xy();
  // The point's offset from the body is turned by the difference in rotation and set down at the
  // drawn position. With now at (10, 0) and 90 degrees, and drawn at (9, 0) and 0 degrees, the
  // point (10, 1) has offset (0, 1), which turns to (1, 0) and lands at (10, 0).
  return a.drawn.position +
         RotateDegrees(world.xy() - a.now.position, a.drawn.rotation - a.now.rotation);
}

// The body shift works in world space, so it comes after the object's transform and before the
// step to pixels.
Vec2 SceneRenderer::WorldPoint(const GameObject& object, Vec3 local) {
  return view_.ToScreen(Drawn(object, object.transform().TransformPoint(local)));
}

Vec2 SceneRenderer::DrawnScreenPoint(const GameObject& object, Vec3 world) {
  return view_.ToScreen(Drawn(object, world));
}

float SceneRenderer::DrawnRotation(const GameObject& object) {
  const Adjust& a = AdjustFor(object);
  float r = object.transform().rotationZ();
  // A child at 50 degrees on a body at 30 that is drawn at 27 is itself drawn at 47.
  return a.moved ? r + a.drawn.rotation - a.now.rotation : r;
}

WorldView SceneRenderer::ViewFor(int width, int height) {
  WorldView v;
  v.width = width;
  v.height = height;
  CameraBrain* brain = CameraBrain::Main();
  // Without a main camera the view keeps its default camera and has only its size set.
  if (!brain) return v;
  v.camera = brain->view();
  // A camera that follows a body follows it as drawn, or the body would shake
  // against the background between physics steps.
  VirtualCamera* live = brain->ActiveVirtualCamera();
  if (live && live->follow && !brain->IsBlending()) {
    GameObject& target = live->follow->gameObject();
    Vec3 at = target.transform().position();
    // Only the difference is added, so the camera's own offset from its target is kept: a body at
    // x 5 drawn at 4.8 moves the camera by -0.2.
    Vec2 shift = Drawn(target, at) - at.xy();
    v.camera.position += Vec3{shift.x, shift.y, 0};
  }
  return v;
}

void SceneRenderer::Draw(int width, int height) {
  // Last frame's poses must be gone before ViewFor, which already asks for the followed body's
  // pose.
  adjust_.clear();
  canvas_ = std::make_unique<SdlCanvas>(renderer_, width, height, &stamps_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  view_ = ViewFor(width, height);
  if (art_) {
    // The shift is in pixels and the camera in world units: at 50 pixels per unit, a shift of 10
    // moves the camera by 0.2. It is applied before BeginFrame and the sky, so both see the final
    // view.
    Vec2 shift = art_->ViewShift();
    float ppu = view_.PixelsPerUnit();
    view_.camera.position += Vec3{shift.x / ppu, shift.y / ppu, 0};
    art_->BeginFrame(*this);
  }
  if (!art_ || !art_->DrawSky(*this)) DrawPlainSky();

  std::vector<Item> world;
  std::vector<Canvas*> canvases;
  int seq = 0;
  // Without an engine both lists stay empty, and the frame still gets its sky and overlays.
  if (Engine::Exists())
    for (const auto& scene : Engine::Get().Scenes())
      for (int i = 0; i < scene->RootCount(); ++i) Collect(scene->Root(i), world, canvases, seq);
  // The sort must be stable: items with equal layer and order keep the order Collect found them
  // in, so a child covers its parent.
  std::stable_sort(world.begin(), world.end(), [](const Item& a, const Item& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
  });
  for (const Item& item : world) DrawItem(item);
  if (art_) art_->AfterWorld(*this);

  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  for (Canvas* c : canvases) DrawCanvas(*c);
  if (art_) art_->AfterUI(*this);
  for (const Overlay& o : overlays_) o(*canvas_, fonts_);
  // The caches are aged last because canvases, art and overlays may all still use fonts_ up to
  // here.
  fonts_.EndFrame();
  captionFits_.EndFrame();
}

void SceneRenderer::PaintSky(const SkyLook& look) {
  float ppu = view_.PixelsPerUnit();
  sky_.Paint(*canvas_, look, Vec2{view_.camera.position.x * ppu, view_.camera.position.y * ppu});
}

void SceneRenderer::DrawItem(const Item& item) {
  switch (item.kind) {
    case ItemKind::Shape:
      return DrawShape(static_cast<const ShapeRenderer&>(*item.component));
    case ItemKind::Skin:
      return DrawSkin(static_cast<const SkinnedMesh&>(*item.component));
    case ItemKind::Line:
      return DrawLine(static_cast<const LineRenderer&>(*item.component));
    case ItemKind::Particles:
      return DrawParticles(static_cast<const ParticleEffect&>(*item.component));
    case ItemKind::Text:
      return DrawTextMesh(static_cast<const TextMesh&>(*item.component));
  }
}

// Gives the outline in screen pixels, for the art and the plain drawing alike. The offset is added
// in local space, so it scales and turns with the object.
ScreenShape SceneRenderer::ShapeOutline(const ShapeRenderer& shape) {
  const GameObject& o = shape.gameObject();
  ScreenShape out;
  out.rotation = DrawnRotation(o);
  Vec2 off = shape.offset;
  switch (shape.shape) {
    case ShapeKind::Box: {
      Vec2 h = shape.size * 0.5f;
      out.polygons.push_back(
          {WorldPoint(o, {off.x - h.x, off.y - h.y}), WorldPoint(o, {off.x + h.x, off.y - h.y}),
           WorldPoint(o, {off.x + h.x, off.y + h.y}), WorldPoint(o, {off.x - h.x, off.y + h.y})});
      break;
    }
    case ShapeKind::Circle: {
      // The radius follows the y scale alone, made positive for mirrored objects: radius 0.5 at y
      // scale -2 and 40 pixels per unit gives 40 pixels.
      float scale = std::abs(o.transform().lossyScale().y);
      out.discs.push_back(
          {WorldPoint(o, {off.x, off.y}), shape.radius * scale * view_.PixelsPerUnit()});
      break;
    }
    case ShapeKind::Polygon: {
      std::vector<Vec2> points;
      for (Vec2 p : shape.points) points.push_back(WorldPoint(o, {p.x + off.x, p.y + off.y}));
      out.polygons.push_back(std::move(points));
      break;
    }
    case ShapeKind::Collider: {
      std::vector<OutlinePiece> pieces;
      // With no body view or no collider outline the result stays empty, and the plain drawing
      // paints nothing.
      if (!bodyView_ || !bodyView_->ColliderOutline(o, pieces)) break;
      // Pieces are scaled but not turned: place them by the object's pose.
      Vec3 at = o.transform().position();
      float rot = o.transform().rotationZ();
      auto place = [&](Vec2 p) {
        // WorldPoint would not do here, as it would apply the object's scale a second time.
        Vec2 w = at.xy() + RotateDegrees(p, rot);
        return view_.ToScreen(Drawn(o, {w.x, w.y, at.z}));
      };
      for (const OutlinePiece& piece : pieces) {
        if (piece.circle) {
          out.discs.push_back({place(piece.center), piece.radius * view_.PixelsPerUnit()});
          continue;
        }
        std::vector<Vec2> points;
        for (Vec2 p : piece.points) points.push_back(place(p));
        out.polygons.push_back(std::move(points));
      }
      break;
    }
  }
  return out;
}

void SceneRenderer::DrawShape(const ShapeRenderer& shape) {
  ScreenShape outline = ShapeOutline(shape);
  if (art_ && art_->DrawShape(*this, shape, outline)) return;
  Color color = shape.DrawColor();
  for (const ScreenShape::Disc& d : outline.discs) canvas_->FillCircle(d.centre, d.radius, color);
  for (const std::vector<Vec2>& p : outline.polygons) canvas_->FillPolygon(p, color);
}

void SceneRenderer::DrawSkin(const SkinnedMesh& mesh) {
  // Lost and inactive bones are left out, so there may be fewer points than mesh.bones has
  // entries.
  std::vector<Vec2> bones;
  for (const Handle<Transform>& b : mesh.bones)
    if (b && b->gameObject().activeInHierarchy())
      bones.push_back(view_.ToScreen(Drawn(b->gameObject(), b->position())));
  if (art_ && art_->DrawSkin(*this, mesh, bones)) return;
  Color color = mesh.material ? mesh.material->color : Color{1, 0.55f, 0.2f, 1};
  const GameObject& o = mesh.gameObject();
  // A body needs at least two points to run between; with fewer, the mesh shows as a disc of 0.4
  // units times its y scale.
  if (bones.size() < 2) {
    float r = 0.4f * std::abs(o.transform().lossyScale().y) * view_.PixelsPerUnit();
    canvas_->FillCircle(WorldPoint(o, {}), r, color);
    return;
  }
  // Blend weight 0 to 100 thickens the body from 1 to 1.4, so 50 gives 1.2; weights beyond that
  // range are clamped.
  float thickness = 1 + std::clamp(mesh.GetBlendShapeWeight(0), 0.0f, 100.0f) / 100 * 0.4f;
  bool fish = mesh.mesh.empty() || mesh.mesh == "fish";
  SkinBodyShape s = BuildSkinBody(bones, thickness, fish);
  Color rim = Darker(color, 0.6f);
  // Rim and fin go down first, so the body covers them where they overlap.
  canvas_->FillTriangles(s.rim, rim);
  if (!s.fin.empty()) canvas_->FillPolygon(s.fin, rim);
  canvas_->FillTriangles(s.body, color);
}

void SceneRenderer::DrawLine(const LineRenderer& line) {
  if (line.positions.size() < 2) return;
  // A member, so that its storage is reused from line to line; each line refills it.
  points_.clear();
  const GameObject& o = line.gameObject();
  for (Vec3 p : line.positions) points_.push_back(view_.ToScreen(Drawn(o, p)));
  if (art_ && art_->DrawLine(*this, line, points_)) return;
  Color color = line.material ? Multiply(line.color, line.material->color) : line.color;
  canvas_->StrokePolyline(points_, line.width * view_.PixelsPerUnit(), color);
}

void SceneRenderer::DrawParticles(const ParticleEffect& effect) {
  float ppu = view_.PixelsPerUnit();
  for (const Particle& p : effect.particles()) {
    if (!p.alive()) continue;
    // Runs from 0 at birth to 1 at the end, and a lifetime of 0 counts as ended instead of
    // dividing by zero. At age 1 of 2 it is 0.5: alpha is halved, an even kind has 0.75 of its
    // size and an odd kind 1.5 times.
    float life = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    Color c = effect.color;
    c.a *= 1 - life;
    // Looks: even kinds are round sparks that shrink, odd kinds puffs that grow.
    float grow = effect.kind % 2 == 0 ? 1 - 0.5f * life : 1 + life;
    // Particle positions are used as they are, without a body shift. The size is a diameter, and
    // the radius stays at one pixel or more.
    canvas_->AppendCircle(view_.ToScreen(p.position), std::max(p.size * 0.5f * grow * ppu, 1.0f),
                          c);
  }
  canvas_->Flush();
}

void SceneRenderer::DrawTextMesh(const TextMesh& text) {
  if (text.text.empty()) return;
  const GameObject& o = text.gameObject();
  float points = static_cast<float>(text.fontSize > 0 ? text.fontSize : kDefaultTextSize);
  float scale = std::abs(o.transform().lossyScale().y);
  // Height of one line: font size 14, character size 0.1, scale 1 and 50 pixels per unit give 70
  // pixels.
  float pixels = points * text.characterSize * scale * view_.PixelsPerUnit();
  // Text this small could not be read, so it is dropped before the art is asked.
  if (pixels < 2) return;
  if (art_ && art_->DrawText(*this, text, WorldPoint(o, {}), pixels)) return;
  fonts_.DrawBlock(*canvas_, text.text, WorldPoint(o, {}), text.anchor, pixels, text.color,
                   DrawnRotation(o));
}

void SceneRenderer::DrawCanvas(Canvas& canvas) {
  DrawUIObject(canvas.gameObject(), 1.0f);
}

// Draws the object, then its children over it, handing down the alpha and the button. An inactive
// object or an alpha of 0 ends the whole branch, while an object without a UIRect only passes
// through to its children. Nested groups multiply: 0.5 inside 0.5 gives 0.25.
void SceneRenderer::DrawUIObject(GameObject& object, float alpha, std::optional<Rect> button) {
  if (!object.activeInHierarchy()) return;
  if (auto* group = object.GetComponent<CanvasGroup>(); group && group->enabled())
    alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
  if (alpha <= 0) return;
  const auto faded = [alpha](Color c) { return Color{c.r, c.g, c.b, c.a * alpha}; };
  auto* rect = object.GetComponent<UIRect>();
  if (rect) {
    Rect r = rect->ScreenRect();
    auto* image = object.GetComponent<UIImage>();
    auto* ownButton = object.GetComponent<UIButton>();
    // Replaces any outer button for this object's text and its subtree; button is a copy, so
    // siblings keep theirs.
    if (ownButton && ownButton->enabled()) button = r;
    float corner = std::min(r.size().x, r.size().y) * 0.2f;
    bool painted = false;
    // The call stands before the ||, so each painter runs even after an earlier one has painted
    // the background.
    for (const UiPainter& paint : uiPainters_)
      painted = paint(object, r, alpha, *canvas_, fonts_) || painted;
    // A painted background replaces the image and the button's plain face; the text is still drawn
    // over it.
    if (painted) {
    } else if (image && image->enabled()) {
      Color fill = image->color;
      // A button that takes no presses is drawn greyed, as a disabled button.
      if (ownButton && ownButton->enabled() && !ownButton->interactable)
        fill = Color{fill.r * 0.55f + 0.2f, fill.g * 0.55f + 0.2f, fill.b * 0.55f + 0.2f,
                     fill.a * 0.7f};
      // An image without a name gets square corners; otherwise the radius is a fifth of the
      // shorter side, 8 pixels for 100 x 40.
      canvas_->FillRoundedRect(r.min, r.max, image->image.empty() ? 0 : corner, faded(fill));
    } else if (ownButton && ownButton->enabled()) {
      // A button without an image still reads as a button.
      canvas_->FillRoundedRect(r.min, r.max, corner,
                               faded(Color{1, 1, 1, ownButton->interactable ? 0.85f : 0.4f}));
    }
    auto* text = object.GetComponent<UIText>();
    if (text && text->enabled() && !text->text.empty())
      DrawUIText(*text, *rect, std::abs(object.transform().localScale().y), alpha, button);
  }
  for (int i = 0; i < object.ChildCount(); ++i) DrawUIObject(object.Child(i), alpha, button);
}

void SceneRenderer::DrawUIText(const UIText& text, const UIRect& rect, float scale, float alpha,
                               std::optional<Rect> button) {
  Rect r = rect.ScreenRect();
  Canvas* c = rect.canvas();
  // Font size 20 on a canvas scaled by 1.5 gives 30 pixels at object scale 1; without a canvas its
  // factor counts as 1.
  float pixels = static_cast<float>(text.fontSize) * (c ? c->ScaleFactor() : 1.0f) * scale;
  if (art_ && art_->DrawUIText(*this, text, r, pixels)) return;
  std::string shown = text.text;
  if (button) {
    r = ButtonTextBox(r, *button);
    // Both text and height are taken from the fit, since either may differ from what was asked.
    // Widths come from fonts_, which also draws the caption, so what is measured matches what is
    // drawn.
    const FittedText& fitted = captionFits_.Fit(
        text.text, r.size(), pixels, text.lineSpacing, kMinButtonTextPixels,
        [this](const std::string& line, float height) { return fonts_.MeasureLine(line, height); });
    shown = fitted.text;
    pixels = fitted.lineHeight;
  }
  // The alignment's number is read as a 3 x 3 grid, columns from the left and rows from the top,
  // so the enum's order matters here. For 5 the column is 2 and the row 1: the point lies on the
  // right edge at half height.
  int i = static_cast<int>(text.alignment);
  Vec2 size = r.size();
  Vec2 point{r.min.x + size.x * (i % 3) * 0.5f, r.min.y + size.y * (1.0f - (i / 3) * 0.5f)};
  // A soft shadow keeps light text readable over the sky.
  float drop = std::max(1.0f, pixels / 18);
  Color shadow{0, 0, 0, text.color.a * 0.35f * alpha};
  Color color = text.color;
  color.a *= alpha;
  // The shadow is drawn first so that the text covers it.
  fonts_.DrawBlock(*canvas_, shown, point + Vec2{drop, -drop}, text.alignment, pixels, shadow, 0,
                   text.lineSpacing);
  fonts_.DrawBlock(*canvas_, shown, point, text.alignment, pixels, color, 0, text.lineSpacing);
}
