#pragma once
// An audio source plays one clip at a time. Its fields are main-thread state;
// the AudioMixer takes them over at Play() and once per frame, so a pitch or
// volume change applies to the clip already playing from the next frame, and
// a new clip put in `clip` stops the old one. Stopped when its object is
// deactivated or destroyed.

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

class AudioMixer;
class FieldBinder;

class AudioSource : public Component {
 public:
  AudioSource() = default;
  ~AudioSource() override;

  std::shared_ptr<AudioClip> clip;
  /// Playback speed (and so the frequency); 1 is as recorded.
  float pitch = 1;
  /// Gain, 0 to 1.
  float volume = 1;
  bool loop = false;
  /// Start playing when the object becomes active.
  bool playOnAwake = false;

  void OnEnable() override;
  void OnDisable() override;

  /// Plays clip from its start, cutting whatever this source played.
  void Play();
  void Stop();
  bool isPlaying() const;
  /// Seconds into the clip (at its own rate), 0 when stopped.
  double time() const;

  static void Fields(FieldBinder& f);

 private:
  friend class AudioMixer;
  // Guarded by the mixer's lock.
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    double position = 0;  // in clip samples
    float pitch = 1;
    float volume = 1;
    bool loop = false;
    bool playing = false;
  };
  Voice voice_;
  AudioMixer* mixer_ = nullptr;
};
