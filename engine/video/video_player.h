#pragma once
// Plays a VideoClip on its object's UIRect: Play starts the clip from its
// first frame, Stop stops it and shows nothing. A looping player starts over
// at the end; one that does not loop stops on its last frame. The player
// advances in real time (a video does not slow down with the game's time).
// Main thread only.

#include <memory>

#include "engine/core/component.h"
#include "engine/video/video_clip.h"

class FieldBinder;

class VideoPlayer : public Component {
 public:
  std::shared_ptr<VideoClip> clip;
  bool isLooping = true;
  /// Start playing when the object becomes active.
  bool playOnAwake = false;

  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  /// Seconds since Play, within the clip.
  double time() const { return time_; }
  /// The frame shown now, or -1 when nothing is shown.
  int frame() const;
  /// Times Play has been called (for tests and the debug window).
  int playCount() const { return playCount_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void Fields(FieldBinder& f);

 private:
  bool playing_ = false;
  bool shown_ = false;
  double time_ = 0;
  int playCount_ = 0;
};
