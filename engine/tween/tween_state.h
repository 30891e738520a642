#pragma once
// The running state behind Tween and Sequence handles. The tween system owns
// a reference while a tween runs; handles own one as long as they are kept.

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/ease.h"

class TweenState : public std::enable_shared_from_this<TweenState> {
 public:
  virtual ~TweenState() = default;
  TweenState() = default;
  TweenState(const TweenState&) = delete;
  TweenState& operator=(const TweenState&) = delete;

  /// Advances by dt seconds of the tween's clock.
  virtual void Advance(double dt) = 0;
  /// Places the tween at time t from its start, running what falls due.
  virtual void Goto(double t) = 0;
  /// Seconds from start to end.
  virtual double Duration() const = 0;
  /// Kills nested tweens too.
  virtual void Kill();

  /// Still to play: not finished, ended or killed.
  bool Active() const { return !finished && !killed; }
  /// Run by the system: active and not driven by a sequence.
  bool RunsOnItsOwn() const { return Active() && !nested; }

  Ease ease = kDefaultEase;
  /// Counts real time instead of scaled game time.
  bool realtime = false;
  std::function<void()> onComplete;

  bool finished = false;  // reached its end, or its target went away
  bool killed = false;
  bool nested = false;  // part of a sequence, which drives it
  bool queued = false;  // in the tween system's lists
};

/// A tween of one value from where it is when the tween begins to a target.
class ValueTweenState : public TweenState {
 public:
  explicit ValueTweenState(double seconds) : duration_(seconds < 0 ? 0 : seconds) {}
  void Advance(double dt) override;
  void Goto(double t) override;
  double Duration() const override { return duration_; }

 protected:
  /// Takes the start value; false when the target is gone.
  virtual bool Begin() = 0;
  /// Writes the value at eased progress u; false when the target is gone.
  virtual bool Apply(float u) = 0;

 private:
  double duration_;
  double elapsed_ = 0;
  bool begun_ = false;
};

/// Tweens, intervals and callbacks laid end to end on one clock.
class SequenceState : public TweenState {
 public:
  void Advance(double dt) override;
  void Goto(double t) override;
  double Duration() const override { return total_; }
  void Kill() override;

  void Append(std::shared_ptr<TweenState> tween);
  void AppendInterval(double seconds);
  void AppendCallback(std::function<void()> callback);
  double position() const { return playhead_; }

 private:
  struct Item {
    double start = 0;
    std::shared_ptr<TweenState> tween;  // or, when null, a callback
    std::function<void()> callback;
    bool done = false;
  };
  void Reopen();
  std::vector<Item> items_;
  std::size_t firstOpen_ = 0;  // items before this are done
  double total_ = 0;
  double playhead_ = 0;
};
