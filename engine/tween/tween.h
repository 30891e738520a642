#pragma once
// Tweens: values moved over time towards a target. A tween starts at once
// (it takes its start value in the tween phase of the frame it is made in
// and moves from the next frame on), runs on scaled game time unless
// SetUpdate(true) asks for real time, and uses kDefaultEase (OutQuad) unless
// given another curve. A tween whose target object is destroyed (or whose
// material is dropped) ends quietly: no more writes, no completion callback.
// Handles are cheap to copy; a running tween needs none to be kept.
// Main thread only.
//
//   Tween::Scale(stage, scale * 1.1f, 0.3f).SetEase(Ease::OutCubic)
//       .OnComplete([&] { Tween::Scale(stage, scale, 0.1f); });

#include <functional>
#include <memory>

#include "engine/core/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_state.h"

class Transform;
class Material;
class TextMesh;
class UIText;

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenState> state) : state_(std::move(state)) {}

  /// World position to `to` over seconds.
  static Tween Move(Transform& target, Vec3 to, float seconds);
  static Tween MoveLocal(Transform& target, Vec3 to, float seconds);
  /// Local scale.
  static Tween Scale(Transform& target, Vec3 to, float seconds);
  static Tween Scale(Transform& target, float to, float seconds) {
    return Scale(target, Vec3{to, to, to}, seconds);
  }
  /// The colour of a shared material (every user of it changes).
  static Tween Color(const std::shared_ptr<Material>& target, ::Color to, float seconds);
  static Tween Color(TextMesh& target, ::Color to, float seconds);
  static Tween Color(UIText& target, ::Color to, float seconds);
  /// Calls setter with values from `from` to `to`.
  static Tween Float(float from, float to, float seconds, std::function<void(float)> setter);

  Tween& SetEase(Ease ease);
  /// true: count real time (the time scale does not slow it).
  Tween& SetUpdate(bool realtime);
  /// Runs once, when the tween reaches its end.
  Tween& OnComplete(std::function<void()> callback);
  /// Stops it where it is; with complete, first jumps to the end (running
  /// the completion callback).
  void Kill(bool complete = false);

  /// Still playing (or waiting in a sequence).
  bool IsActive() const { return state_ && state_->Active(); }
  float Duration() const { return state_ ? static_cast<float>(state_->Duration()) : 0.0f; }
  explicit operator bool() const { return state_ != nullptr; }
  const std::shared_ptr<TweenState>& state() const { return state_; }

 private:
  std::shared_ptr<TweenState> state_;
};

/// Tweens, intervals and callbacks played one after another on one clock
/// (scaled game time unless SetUpdate(true)). Appending to a sequence that
/// is playing queues the item after the others; appending to one that has
/// reached its end plays the item from now. The completion callback runs
/// each time the sequence reaches its end. A default-made handle is empty:
/// use Sequence::Create().
class Sequence {
 public:
  Sequence() = default;
  static Sequence Create();

  /// The tween is taken over by the sequence: its own clock no longer counts.
  Sequence& Append(const Tween& tween);
  Sequence& Append(const Sequence& inner);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& OnComplete(std::function<void()> callback);
  Sequence& SetUpdate(bool realtime);
  /// Stops it and every tween in it; with complete, first plays to the end.
  void Kill(bool complete = false);

  bool IsActive() const { return state_ && state_->Active(); }
  /// Seconds from its start to its end, as appended so far.
  float Duration() const { return state_ ? static_cast<float>(state_->Duration()) : 0.0f; }
  /// Seconds of its clock played so far.
  float Position() const { return state_ ? static_cast<float>(state_->position()) : 0.0f; }
  explicit operator bool() const { return state_ != nullptr; }

 private:
  std::shared_ptr<SequenceState> state_;
};
