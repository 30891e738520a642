#pragma once
// The mixer: every playing AudioSource summed into one mono output at
// kOutputRate frames per second, each clip resampled by its sample rate and
// pitch (linear interpolation). Two outputs:
//   null (default)  for headless runs and tests: each frame the sources move
//                   on by the frame's real time, so isPlaying() ends when the
//                   sound would have;
//   device          the audio callback calls Mix(); the frame only passes the
//                   sources' settings on.
// Mix() may be called from the audio thread at any time; everything else is
// for the main thread. One lock guards the voices; it is held for the length
// of one Mix call or one settings update.

#include <mutex>
#include <vector>

#include "engine/core/engine.h"

class AudioSource;

class AudioMixer : public EngineSystem {
 public:
  static constexpr int kOutputRate = 44100;

  static AudioMixer& Current();

  /// Writes frames mono samples (the sum of the sources, clamped to -1..1)
  /// and moves every playing source on by them. Any thread.
  void Mix(float* out, int frames);
  /// true: an audio device calls Mix; false: the frame advances the sources.
  void SetDeviceOutput(bool device);
  bool deviceOutput() const;

  SystemPhase Phase() const override { return SystemPhase::Audio; }
  void EndOfFrame() override;

  // Used by AudioSource (main thread).
  void Attach(AudioSource& source);
  void Detach(AudioSource& source);
  void Play(AudioSource& source);
  void Stop(AudioSource& source);
  bool IsPlaying(const AudioSource& source) const;
  double Position(const AudioSource& source) const;

 private:
  void SyncLocked(AudioSource& source);
  void AdvanceLocked(double seconds);

  mutable std::mutex mutex_;
  std::vector<AudioSource*> sources_;
  bool device_ = false;
};
