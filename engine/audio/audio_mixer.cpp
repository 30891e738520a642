/*
 * Keeps one voice per attached source and moves it through its clip, either by mixing samples or
 * by the clock alone. Play fills the voice, EndOfFrame refreshes its settings from the source's
 * fields, and then Mix or AdvanceLocked moves its position, depending on device_. Mix reads only
 * the voice, not the source's public fields, which the main thread changes without the lock.
 * Methods ending in Locked expect the caller to hold mutex_.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"

AudioMixer& AudioMixer::Current() {
  return Engine::Get().GetSystem<AudioMixer>();
}

void AudioMixer::SetDeviceOutput(bool device) {
  std::lock_guard lock(mutex_);
  device_ = device;
}

bool AudioMixer::deviceOutput() const {
  std::lock_guard lock(mutex_);
  return device_;
}

void AudioMixer::Attach(AudioSource& source) {
  std::lock_guard lock(mutex_);
  if (source.mixer_ == this) return;
  source.mixer_ = this;
  sources_.push_back(&source);
}

void AudioMixer::Detach(AudioSource& source) {
  // Mix holds the same lock throughout, so once this returns no mixing call can still be using the
  // source.
  std::lock_guard lock(mutex_);
  std::erase(sources_, &source);
  source.mixer_ = nullptr;
}

void AudioMixer::Play(AudioSource& source) {
  // A clip made on first use is synthesised here, on the caller's thread, rather
  // than in the audio callback; without a device only its length is needed.
  if (source.clip && deviceOutput()) source.clip->samples();
  // Locked only after deviceOutput() has returned, because that takes the same non-recursive
  // mutex.
  std::lock_guard lock(mutex_);
  AudioSource::Voice& v = source.voice_;
  v.clip = source.clip;
  v.position = 0;
  // An empty clip or one without a positive rate never starts, so the code for playing voices can
  // divide by the rate and wrap by the length.
  v.playing = v.clip && v.clip->sampleCount() > 0 && v.clip->sampleRate > 0;
  // Copies pitch, volume and loop now, as Mix may run before the next EndOfFrame.
  SyncLocked(source);
}

void AudioMixer::Stop(AudioSource& source) {
  std::lock_guard lock(mutex_);
  source.voice_.playing = false;
  source.voice_.position = 0;
}

bool AudioMixer::IsPlaying(const AudioSource& source) const {
  std::lock_guard lock(mutex_);
  return source.voice_.playing;
}

double AudioMixer::Position(const AudioSource& source) const {
  std::lock_guard lock(mutex_);
  const AudioSource::Voice& v = source.voice_;
  return v.playing && v.clip ? v.position / v.clip->sampleRate : 0;
}

void AudioMixer::SyncLocked(AudioSource& source) {
  AudioSource::Voice& v = source.voice_;
  if (v.clip != source.clip) {
    // Another clip in the source cuts the one that was playing.
    v.clip = source.clip;
    v.playing = false;
    v.position = 0;
  }
  v.pitch = source.pitch;
  v.volume = source.volume;
  v.loop = source.loop;
}

void AudioMixer::EndOfFrame() {
  std::lock_guard lock(mutex_);
  for (AudioSource* s : sources_) SyncLocked(*s);
  // With a device, Mix already moves the positions; advancing here as well would count the time
  // twice.
  if (!device_) AdvanceLocked(Time::UnscaledDeltaTime());
}

void AudioMixer::AdvanceLocked(double seconds) {
  for (AudioSource* s : sources_) {
    AudioSource::Voice& v = s->voice_;
    // A pitch of 0 or less freezes the voice: it keeps its place and still counts as playing.
    if (!v.playing || v.pitch <= 0) continue;
    const double length = static_cast<double>(v.clip->sampleCount());
    // Positions count clip samples: 0.5 s of a 22050 Hz clip at pitch 2 adds 22050.
    v.position += seconds * v.clip->sampleRate * v.pitch;
    if (v.position < length) continue;
    if (v.loop) {
      // Keeps the overshoot, even over several passes: position 250 in a clip of 100 samples
      // becomes 50.
      v.position = std::fmod(v.position, length);
    } else {
      v.playing = false;
      v.position = 0;
    }
  }
}

namespace {

// Adds one voice to out; returns false when the clip has ended.
bool MixVoice(const AudioClip& clip, double& position, double step, float volume, bool loop,
              float* out, int frames) {
  const std::vector<float>& s = clip.samples();
  const std::size_t n = s.size();
  for (int i = 0; i < frames; ++i) {
    // Tested before each read, so index stays below n.
    if (position >= static_cast<double>(n)) {
      if (!loop) return false;
      position = std::fmod(position, static_cast<double>(n));
    }
    auto index = static_cast<std::size_t>(position);
    float frac = static_cast<float>(position - static_cast<double>(index));
    float a = s[index];
    // After the last sample a loop blends towards the first one, to join without a step; a single
    // play holds the last value.
    float b = index + 1 < n ? s[index + 1] : (loop ? s[0] : a);
    // Between samples 0.2 and 0.6 at frac 0.25 this adds 0.3, times volume.
    out[i] += (a + (b - a) * frac) * volume;
    position += step;
  }
  // A single play that ends exactly with this block is reported now, not on the next call. A loop
  // may leave position past the end; the next call wraps it.
  return loop || position < static_cast<double>(n);
}

}  // namespace

void AudioMixer::Mix(float* out, int frames) {
  if (!out || frames <= 0) return;
  std::fill(out, out + frames, 0.0f);
  std::lock_guard lock(mutex_);
  for (AudioSource* src : sources_) {
    AudioSource::Voice& v = src->voice_;
    if (!v.playing || v.pitch <= 0) continue;
    // Clip samples per output frame: a 22050 Hz clip at pitch 1 steps by 0.5.
    double step = static_cast<double>(v.clip->sampleRate) * v.pitch / kOutputRate;
    if (!MixVoice(*v.clip, v.position, step, v.volume, v.loop, out, frames)) {
      v.playing = false;
      v.position = 0;
    }
  }
  // Clamped after the whole sum, so voices of opposite sign can cancel first.
  for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}
