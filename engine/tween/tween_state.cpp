#include "engine/tween/tween_state.h"

#include <algorithm>

#include "engine/tween/tween_system.h"

namespace {
// Allows for the rounding of summed frame times (as the routine waits do).
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

void TweenState::Kill() {
  killed = true;
}

// ---- value tweens ----------------------------------------------------------

void ValueTweenState::Advance(double dt) {
  elapsed_ += dt;
  Goto(elapsed_);
}

void ValueTweenState::Goto(double t) {
  if (!Active()) return;
  elapsed_ = t;
  if (!begun_) {
    begun_ = true;
    if (!Begin()) {
      finished = true;  // target gone: end without completion
      return;
    }
  }
  bool atEnd = t + kTimeEpsilon >= duration_;
  float progress = atEnd ? 1.0f : static_cast<float>(t / duration_);
  if (!Apply(EaseValue(ease, progress))) {
    finished = true;
    return;
  }
  if (!atEnd) return;
  finished = true;
  if (onComplete) onComplete();
}

// ---- sequences -------------------------------------------------------------

void SequenceState::Advance(double dt) {
  Goto(playhead_ + dt);
}

void SequenceState::Goto(double t) {
  if (!Active()) return;
  const double to = std::min(std::max(t, playhead_), total_);
  // Index loop: a callback may append to this sequence.
  for (std::size_t i = firstOpen_; i < items_.size(); ++i) {
    if (items_[i].done) continue;
    if (items_[i].start > to + kTimeEpsilon) break;
    if (auto tween = items_[i].tween) {
      tween->Goto(to - items_[i].start);
      if (tween->Active()) continue;
    } else {
      items_[i].done = true;
      // Moved out: the item is done, and an append may move the list.
      auto callback = std::move(items_[i].callback);
      callback();
      if (killed) return;
      continue;
    }
    items_[i].done = true;
  }
  while (firstOpen_ < items_.size() && items_[firstOpen_].done) ++firstOpen_;
  playhead_ = to;
  if (killed || firstOpen_ < items_.size() || playhead_ + kTimeEpsilon < total_) return;
  finished = true;
  if (onComplete) onComplete();
}

void SequenceState::Kill() {
  killed = true;
  for (auto& item : items_)
    if (item.tween) item.tween->Kill();
}

void SequenceState::Reopen() {
  // A sequence that had played to its end plays what is appended from now on.
  if (killed || !finished) return;
  finished = false;
  if (!nested && !queued) TweenSystem::Current().Add(shared_from_this());
}

void SequenceState::Append(std::shared_ptr<TweenState> tween) {
  if (!tween || killed) return;
  tween->nested = true;
  double length = tween->Duration();
  items_.push_back({total_, std::move(tween), {}, false});
  total_ += length;
  Reopen();
}

void SequenceState::AppendInterval(double seconds) {
  if (killed) return;
  total_ += std::max(seconds, 0.0);
  Reopen();
}

void SequenceState::AppendCallback(std::function<void()> callback) {
  if (killed || !callback) return;
  items_.push_back({total_, nullptr, std::move(callback), false});
  Reopen();
}
