#pragma once
// The audio-ad service's main-thread dispatcher: a component on the object
// the service makes at start-up (kept across scenes). Every frame it runs the
// work the service handed over, and it plays the ad's spot through an
// AudioSource of its object. Main thread only.

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

class AudioSource;

class AudioAdDispatcher : public Component {
 public:
  void Awake() override;
  void Update() override;

  /// Plays a spot of the given length from its start.
  void PlaySpot(double seconds);
  /// Stops the spot, remembering where it was.
  void PauseSpot();
  /// Plays the rest of a paused spot.
  void ResumeSpot();
  void StopSpot();
  /// True while the spot sounds (for tests).
  bool SpotPlaying() const;

 private:
  AudioSource* source_ = nullptr;
  std::shared_ptr<AudioClip> spot_;
  double pausedAt_ = -1;  // seconds into the spot; -1: not paused
};
