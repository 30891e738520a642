/*
 * Works out where a UI rectangle lies by climbing the object tree: CanvasRect asks ParentRect for
 * the space to sit in, and ParentRect calls CanvasRect on the nearest UIRect ancestor until a
 * Canvas or the root ends the climb. Nothing is cached, so each call redoes the chain.
 */
#include "engine/ui/ui_rect.h"

#include "engine/core/transform.h"
#include "engine/fields/field_binder.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"

namespace {

// Rectangle of the nearest ancestor that lays this one out, in canvas units.
Rect ParentRect(const GameObject& object, float scale) {
  for (GameObject* p = object.parent(); p; p = p->parent()) {
    // Canvas is tested first: a parent that has both components stands for the full canvas.
    if (p->GetComponent<Canvas>()) return {{0, 0}, p->GetComponent<Canvas>()->Size()};
    if (auto* r = p->GetComponent<UIRect>()) return r->CanvasRect();
  }
  return {{0, 0}, Screen::Size() * (1.0f / scale)};
}

}  // namespace

Canvas* UIRect::canvas() const {
  return gameObject().GetComponentInParent<Canvas>();
}

Rect UIRect::CanvasRect() const {
  Canvas* c = canvas();
  // On the canvas's own object the anchors, size and pivot are ignored.
  if (c && &c->gameObject() == &gameObject()) return {{0, 0}, c->Size()};
  Rect parent = ParentRect(gameObject(), c ? c->ScaleFactor() : 1.0f);
  Vec2 span = parent.size();
  Vec2 lo{parent.min.x + span.x * anchorMin.x, parent.min.y + span.y * anchorMin.y};
  Vec2 hi{parent.min.x + span.x * anchorMax.x, parent.min.y + span.y * anchorMax.y};
  Vec2 size = hi - lo + sizeDelta;
  Vec3 scale = transform().localScale();
  size = {size.x * scale.x, size.y * scale.y};
  // Across a parent 720 wide starting at 0, the default fields give at 360, min 310 and max 410.
  Vec2 at = lo + Vec2{(hi.x - lo.x) * pivot.x, (hi.y - lo.y) * pivot.y} + anchoredPosition;
  Vec2 min{at.x - size.x * pivot.x, at.y - size.y * pivot.y};
  return {min, min + size};
}

Rect UIRect::ScreenRect() const {
  Canvas* c = canvas();
  float s = c ? c->ScaleFactor() : 1.0f;
  Rect r = CanvasRect();
  return {r.min * s, r.max * s};
}

void UIRect::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

void UIRect::Fields(FieldBinder& f) {
  f.Field("anchorMin", &UIRect::anchorMin);
  f.Field("anchorMax", &UIRect::anchorMax);
  f.Field("anchoredPosition", &UIRect::anchoredPosition);
  f.Field("sizeDelta", &UIRect::sizeDelta);
  f.Field("pivot", &UIRect::pivot);
}
