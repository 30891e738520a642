#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

/// A sound: mono PCM samples from -1 to 1 at sampleRate samples per second.
/// Immutable once shared with a source: the mixer reads it on the audio thread.
/// A clip may be made lazily: its length is known at once and its samples are
/// rendered on first use (once, from whichever thread asks first), so that a
/// scene's sounds cost nothing at load and nothing at all in a run that never
/// plays them through a device.
class AudioClip {
 public:
  using Render = std::function<std::vector<float>()>;

  AudioClip() = default;
  AudioClip(std::string name_, std::vector<float> pcm, int sampleRate_)
      : name(std::move(name_)),
        sampleRate(sampleRate_),
        samples_(std::move(pcm)),
        count_(samples_.size()) {}
  /// A clip of sampleCount samples that render makes when they are first read;
  /// render must return exactly sampleCount samples.
  AudioClip(std::string name_, int sampleRate_, std::size_t sampleCount, Render render)
      : name(std::move(name_)),
        sampleRate(sampleRate_),
        render_(std::move(render)),
        count_(sampleCount) {}
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  /// The asset name that scene files refer to.
  std::string name;
  int sampleRate = 44100;

  /// The samples, rendered now if this is their first use.
  const std::vector<float>& samples() const {
    std::call_once(rendered_, [this] {
      if (render_) samples_ = render_();
      render_ = nullptr;
    });
    return samples_;
  }
  int sampleCount() const { return static_cast<int>(count_); }
  /// Seconds at pitch 1.
  double length() const { return sampleRate > 0 ? static_cast<double>(count_) / sampleRate : 0; }

 private:
  mutable std::once_flag rendered_;
  mutable Render render_;
  mutable std::vector<float> samples_;
  std::size_t count_ = 0;
};
