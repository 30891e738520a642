#pragma once

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tween_state.h"

/// Runs every tween and sequence that is not part of a sequence, once per
/// frame after the routines (AfterRoutines), on scaled game time or, when
/// asked, on real time. A tween begins (takes its start value) in the tween
/// phase of the frame it was made in and moves from the next frame on.
/// Advancing allocates nothing. Main thread only.
class TweenSystem : public EngineSystem {
 public:
  /// The current engine's tween system (made on first use).
  static TweenSystem& Current();

  /// Starts running a tween; done by the Tween and Sequence factories.
  void Add(std::shared_ptr<TweenState> tween);
  SystemPhase Phase() const override { return SystemPhase::Tweens; }
  void AfterRoutines() override;
  /// Tweens and sequences running on their own (for tests and the HUD).
  int RunningCount() const;

 private:
  std::vector<std::shared_ptr<TweenState>> running_;
  std::vector<std::shared_ptr<TweenState>> starting_;
  std::vector<std::shared_ptr<TweenState>> batch_;
};
