/*
 * Queues pointer events and delivers them once per frame to handlers chosen at press time. The
 * static calls only append to queue_; BeforeUpdate takes the batch and runs it through Dispatch in
 * order. A press fills targets_ through FindTargets, and the drags, release or cancel that follow
 * go to those same handlers wherever the pointer has moved.
 */
#include "engine/input/pointer_input.h"

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_rect.h"

namespace {

// The best hit so far; sortingOrder means nothing while object is null.
struct Candidate {
  GameObject* object = nullptr;
  int sortingOrder = 0;
};

bool HasEnabledHandler(const GameObject& o) {
  for (PointerHandler* h : o.GetComponents<PointerHandler>())
    if (h->isActiveAndEnabled()) return true;
  return false;
}

// Depth-first in drawing order: a later candidate with the same sorting order
// is drawn over an earlier one.
void Visit(GameObject& o, Vec2 px, Candidate& best) {
  if (!o.activeInHierarchy()) return;
  // An enabled group that does not block raycasts takes its whole subtree out of the search, not
  // just its own object.
  if (auto* group = o.GetComponent<CanvasGroup>();
      group && group->enabled() && !group->blocksRaycasts)
    return;
  if (auto* rect = o.GetComponent<UIRect>(); rect && rect->isActiveAndEnabled()) {
    if (HasEnabledHandler(o) && rect->ContainsScreenPoint(px)) {
      Canvas* canvas = rect->canvas();
      int order = canvas ? canvas->sortingOrder : 0;
      // The >= lets a later object win a tie: with orders 5, 0, 5 in visiting order, the third is
      // chosen.
      if (!best.object || order >= best.sortingOrder) best = {&o, order};
    }
  }
  // Children are visited even when the parent was not hit, so they may lie outside its rectangle.
  for (int i = 0; i < o.ChildCount(); ++i) Visit(o.Child(i), px, best);
}

}  // namespace

PointerInput& PointerInput::Current() {
  return Engine::Get().GetSystem<PointerInput>();
}

void PointerInput::Press(Vec2 px) {
  Current().queue_.push_back({Kind::Press, px});
}
void PointerInput::Move(Vec2 px) {
  Current().queue_.push_back({Kind::Move, px});
}
void PointerInput::Release(Vec2 px) {
  Current().queue_.push_back({Kind::Release, px});
}
void PointerInput::Cancel() {
  // The position is a placeholder; CancelPress uses position_ instead.
  Current().queue_.push_back({Kind::Cancel, {}});
}
Vec2 PointerInput::Position() {
  return Current().position_;
}
bool PointerInput::IsPressed() {
  return Current().pressed_;
}

void PointerInput::BeforeUpdate() {
  // Handlers may queue more events; those wait for the next frame.
  dispatching_.swap(queue_);
  for (const Queued& e : dispatching_) Dispatch(e);
  dispatching_.clear();
}

template <class F>
void PointerInput::Send(F call) {
  // Tested right before each call, so a handler disabled by an earlier one during the same event
  // is skipped.
  for (auto& h : targets_)
    if (h && h->isActiveAndEnabled()) call(*h);
}

void PointerInput::Dispatch(const Queued& e) {
  if (e.kind == Kind::Cancel) {
    CancelPress();
    return;
  }
  // Must come before position_ is overwritten, or the movement would be zero: from (10, 10) to
  // (13, 14) it is (3, 4).
  PointerEvent ev{e.position, pressPosition_, e.position - position_};
  position_ = e.position;
  switch (e.kind) {
    case Kind::Press:
      // A second press without a release (a lost release) ends the first one.
      if (pressed_) Send([&](PointerHandler& h) { h.OnPointerUp(ev); });
      pressed_ = true;
      pressPosition_ = e.position;
      // ev was built with the previous press position, which the OnPointerUp above still needs.
      ev.pressPosition = e.position;
      FindTargets(e.position);
      Send([&](PointerHandler& h) { h.OnPointerDown(ev); });
      break;
    case Kind::Move:
      if (pressed_) Send([&](PointerHandler& h) { h.OnDrag(ev); });
      break;
    case Kind::Release:
      if (!pressed_) break;
      // Cleared before sending, so IsPressed() is already false inside OnPointerUp; targets_ must
      // last until Send is done.
      pressed_ = false;
      Send([&](PointerHandler& h) { h.OnPointerUp(ev); });
      targets_.clear();
      break;
    case Kind::Cancel:
      break;
  }
}

void PointerInput::CancelPress() {
  if (!pressed_) return;
  pressed_ = false;
  const PointerEvent ev{position_, pressPosition_, {}};
  Send([&](PointerHandler& h) { h.OnPointerCancel(ev); });
  targets_.clear();
}

void PointerInput::FindTargets(Vec2 px) {
  targets_.clear();
  Candidate best;
  for (auto& scene : Engine::Get().Scenes())
    for (int i = 0; i < scene->RootCount(); ++i) Visit(scene->Root(i), px, best);
  // A press that hits nothing still counts as pressed, but has no targets.
  if (!best.object) return;
  for (PointerHandler* h : best.object->GetComponents<PointerHandler>())
    if (h->isActiveAndEnabled()) targets_.emplace_back(h);
}
