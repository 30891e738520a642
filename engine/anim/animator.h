#pragma once
// Plays an AnimationClip on its object: every frame it moves the clip's
// timeline on by the frame's time (scaled game time, or real time with
// unscaledTime), sets the curves' fields and calls the events passed, in
// time order, on the AnimationEventReceiver components of its object. An
// event that no receiver takes writes one warning line. A clip that does not
// loop stops at its end, after its last events; a looping one starts over.
// Main thread only.

#include <memory>

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"

class FieldBinder;

class Animator : public Component {
 public:
  std::shared_ptr<AnimationClip> clip;
  /// Start the clip when the object becomes active.
  bool playOnEnable = true;
  /// Advance in real time rather than scaled game time.
  bool unscaledTime = false;
  float speed = 1;

  /// Starts the clip from its beginning.
  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  /// Seconds into the clip.
  float time() const { return time_; }
  /// Moves the timeline on by seconds, as a frame does.
  void Advance(float seconds);

  void OnEnable() override;
  void Update() override;

  static void Fields(FieldBinder& f);

 private:
  void ApplyCurves();
  /// Calls the events with a time in (from, to], and at 0 when from is below 0.
  void FireEvents(float from, float to);
  void Fire(const AnimationEvent& event);

  bool playing_ = false;
  float time_ = 0;
  bool fresh_ = false;  // the events at time 0 are still to come
};
