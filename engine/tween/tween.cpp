/*
 * Builds a state object for each tween or sequence, adds it to the current TweenSystem and returns
 * a light handle that shares it. Value tweens differ in how they reach their target: Begin
 * captures the start value and Apply writes the blend of start and end, each returning false once
 * the target is gone. Handle methods change the shared state, so every copy of a handle sees the
 * change, and on an empty handle they do nothing.
 */
#include "engine/tween/tween.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/text_mesh.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_text.h"

namespace {

// The overloads give ObjectTween one name to call for each value type. This one does not clamp u:
// from 10 to 20, a u of 1.1 gives 21, which the Back curves need for their overshoot.
float Lerp(float a, float b, float u) {
  return a + (b - a) * u;
}
Vec3 Lerp(Vec3 a, Vec3 b, float u) {
  return Vec3::Lerp(a, b, u);
}
Color Lerp(Color a, Color b, float u) {
  return Color::Lerp(a, b, u);
}

/// A value of a scene object or component, held by handle.
template <class T, class V>
class ObjectTween final : public ValueTweenState {
 public:
  using Get = V (*)(T&);
  using Set = void (*)(T&, V);
  ObjectTween(T& target, V to, double seconds, Get get, Set set)
      : ValueTweenState(seconds), target_(target), to_(to), get_(get), set_(set) {}

 private:
  bool Begin() override {
    if (!target_) return false;
    // Read here and not in the constructor, so a change to the target between creation and Begin
    // still counts.
    from_ = get_(*target_);
    return true;
  }
  bool Apply(float u) override {
    if (!target_) return false;
    set_(*target_, Lerp(from_, to_, u));
    return true;
  }
  Handle<T> target_;
  V from_{}, to_;
  Get get_;
  Set set_;
};

// A material is owned by shared_ptr, not reached through a Handle, so this state watches it with a
// weak_ptr: the tween never keeps a dropped material alive, and lock() holds it only for the
// length of one call.
class MaterialColorTween final : public ValueTweenState {
 public:
  MaterialColorTween(const std::shared_ptr<Material>& target, Color to, double seconds)
      : ValueTweenState(seconds), target_(target), to_(to) {}

 private:
  bool Begin() override {
    auto m = target_.lock();
    if (!m) return false;
    from_ = m->color;
    return true;
  }
  bool Apply(float u) override {
    auto m = target_.lock();
    if (!m) return false;
    m->color = Color::Lerp(from_, to_, u);
    return true;
  }
  std::weak_ptr<Material> target_;
  Color from_, to_;
};

class FloatTween final : public ValueTweenState {
 public:
  FloatTween(float from, float to, double seconds, std::function<void(float)> setter)
      : ValueTweenState(seconds), from_(from), to_(to), setter_(std::move(setter)) {}

 private:
  // An empty setter is refused here, because calling an empty std::function throws.
  bool Begin() override { return static_cast<bool>(setter_); }
  bool Apply(float u) override {
    setter_(Lerp(from_, to_, u));
    // There is no target to check, so whatever the setter captures must live until the tween ends
    // or is killed.
    return true;
  }
  float from_, to_;
  std::function<void(float)> setter_;
};

Tween Start(std::shared_ptr<TweenState> state) {
  // Passed as a copy before the move below, so that the system and the handle both own the state.
  TweenSystem::Current().Add(state);
  return Tween(std::move(state));
}

// Callers spell out T and V because a lambda does not convert to a function pointer during
// template deduction. For the same reason their lambdas must capture nothing.
template <class T, class V>
Tween StartObject(T& target, V to, float seconds, V (*get)(T&), void (*set)(T&, V)) {
  return Start(std::make_shared<ObjectTween<T, V>>(target, to, seconds, get, set));
}

}  // namespace

Tween Tween::Move(Transform& target, Vec3 to, float seconds) {
  return StartObject<Transform, Vec3>(
      target, to, seconds, [](Transform& t) { return t.position(); },
      [](Transform& t, Vec3 v) { t.SetPosition(v); });
}

Tween Tween::MoveLocal(Transform& target, Vec3 to, float seconds) {
  return StartObject<Transform, Vec3>(
      target, to, seconds, [](Transform& t) { return t.localPosition(); },
      [](Transform& t, Vec3 v) { t.SetLocalPosition(v); });
}

Tween Tween::Scale(Transform& target, Vec3 to, float seconds) {
  return StartObject<Transform, Vec3>(
      target, to, seconds, [](Transform& t) { return t.localScale(); },
      [](Transform& t, Vec3 v) { t.SetLocalScale(v); });
}

// Inside Tween the plain name Color finds these functions, hence ::Color for the type.
Tween Tween::Color(const std::shared_ptr<Material>& target, ::Color to, float seconds) {
  return Start(std::make_shared<MaterialColorTween>(target, to, seconds));
}

Tween Tween::Color(TextMesh& target, ::Color to, float seconds) {
  return StartObject<TextMesh, ::Color>(
      target, to, seconds, [](TextMesh& t) { return t.color; },
      [](TextMesh& t, ::Color c) { t.color = c; });
}

Tween Tween::Color(UIText& target, ::Color to, float seconds) {
  return StartObject<UIText, ::Color>(
      target, to, seconds, [](UIText& t) { return t.color; },
      [](UIText& t, ::Color c) { t.color = c; });
}

Tween Tween::Float(float from, float to, float seconds, std::function<void(float)> setter) {
  return Start(std::make_shared<FloatTween>(from, to, seconds, std::move(setter)));
}

Tween& Tween::SetEase(Ease ease) {
  if (state_) state_->ease = ease;
  return *this;
}

Tween& Tween::SetUpdate(bool realtime) {
  if (state_) state_->realtime = realtime;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (state_) state_->onComplete = std::move(callback);
  return *this;
}

void Tween::Kill(bool complete) {
  if (!state_ || !state_->Active()) return;
  // The jump comes before Kill, so the end value is written and the completion callback runs while
  // the state is still active.
  if (complete) state_->Goto(state_->Duration());
  state_->Kill();
}

// ---- sequences -------------------------------------------------------------

Sequence Sequence::Create() {
  Sequence s;
  s.state_ = std::make_shared<SequenceState>();
  TweenSystem::Current().Add(s.state_);
  return s;
}

Sequence& Sequence::Append(const Tween& tween) {
  if (state_) state_->Append(tween.state());
  return *this;
}

Sequence& Sequence::Append(const Sequence& inner) {
  // Appending a sequence to itself is ignored, as it would become its own item.
  if (state_ && inner.state_ && inner.state_ != state_) state_->Append(inner.state_);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (state_) state_->AppendInterval(seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (state_) state_->AppendCallback(std::move(callback));
  return *this;
}

Sequence& Sequence::OnComplete(std::function<void()> callback) {
  // Replaces an earlier callback; only the last one set is kept.
  if (state_) state_->onComplete = std::move(callback);
  return *this;
}

Sequence& Sequence::SetUpdate(bool realtime) {
  if (state_) state_->realtime = realtime;
  return *this;
}

void Sequence::Kill(bool complete) {
  if (!state_ || !state_->Active()) return;
  if (complete) state_->Goto(state_->Duration());
  state_->Kill();
}
