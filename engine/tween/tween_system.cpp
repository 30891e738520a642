/*
 * Drives every tween that no sequence drives, once per frame. Add parks a tween in starting_;
 * AfterRoutines first advances running_, then drains starting_ through batch_ with a zero step,
 * and last drops what no longer runs on its own.
 */
#include "engine/tween/tween_system.h"

#include <algorithm>

TweenSystem& TweenSystem::Current() {
  return Engine::Get().GetSystem<TweenSystem>();
}

void TweenSystem::Add(std::shared_ptr<TweenState> tween) {
  if (!tween || tween->queued) return;
  tween->queued = true;
  starting_.push_back(std::move(tween));
}

void TweenSystem::AfterRoutines() {
  const double scaled = Time::DeltaTime();
  const double real = Time::UnscaledDeltaTime();
  // Tweens made by callbacks during this loop go to starting_, not running_.
  const std::size_t count = running_.size();
  for (std::size_t i = 0; i < count; ++i) {
    TweenState& t = *running_[i];
    if (t.RunsOnItsOwn()) t.Advance(t.realtime ? real : scaled);
  }
  // A zero step makes a new tween take its start value. Callbacks run here may add more tweens, so
  // this repeats until none wait.
  while (!starting_.empty()) {
    batch_.swap(starting_);
    for (auto& t : batch_) {
      running_.push_back(t);
      if (t->RunsOnItsOwn()) t->Advance(0);
    }
    batch_.clear();
  }
  // Clearing queued lets Add accept the tween again, as when a finished sequence is reopened.
  std::erase_if(running_, [](const std::shared_ptr<TweenState>& t) {
    if (t->RunsOnItsOwn()) return false;
    t->queued = false;
    return true;
  });
}

int TweenSystem::RunningCount() const {
  int n = 0;
  for (auto& t : running_) n += t->RunsOnItsOwn() ? 1 : 0;
  for (auto& t : starting_) n += t->RunsOnItsOwn() ? 1 : 0;
  return n;
}
