#pragma once

#include <memory>
#include <string>
#include <vector>

/// A sound: mono PCM samples from -1 to 1 at sampleRate samples per second.
/// Immutable once shared with a source: the mixer reads it on the audio thread.
class AudioClip {
 public:
  AudioClip() = default;
  AudioClip(std::string name_, std::vector<float> samples_, int sampleRate_)
      : name(std::move(name_)), samples(std::move(samples_)), sampleRate(sampleRate_) {}

  /// The asset name that scene files refer to.
  std::string name;
  std::vector<float> samples;
  int sampleRate = 44100;

  int sampleCount() const { return static_cast<int>(samples.size()); }
  /// Seconds at pitch 1.
  double length() const {
    return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0;
  }
};
