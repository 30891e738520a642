/*
 * Plays the ad's spot on the main thread, driven by the tasks that Update drains from the service.
 * Awake must have run before the other calls, since they use its source unchecked.
 */
#include "platform/audio_ads/audio_ad_dispatcher.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "platform/audio_ads/audio_ad_service.h"
#include "platform/audio_ads/audio_spot.h"

void AudioAdDispatcher::Awake() {
  source_ = &gameObject().AddComponent<AudioSource>();
}

void AudioAdDispatcher::Update() {
  AudioAdService::Get().DrainMainThread(*this);
}

void AudioAdDispatcher::PlaySpot(double seconds) {
  // A spot within 0.05 s of the wanted length is reused: one of 15 s serves for 15.03 s, but not
  // for 15.1 s.
  if (!spot_ || std::abs(spot_->length() - seconds) > 0.05) spot_ = SynthesizeAudioSpot(seconds);
  pausedAt_ = -1;
  source_->clip = spot_;
  source_->Play();
}

void AudioAdDispatcher::PauseSpot() {
  if (!source_->isPlaying()) return;
  pausedAt_ = source_->time();
  source_->Stop();
}

void AudioAdDispatcher::ResumeSpot() {
  if (pausedAt_ < 0 || !spot_) return;
  // The source plays clips from their start: the rest is a clip of its own.
  const std::vector<float>& all = spot_->samples();
  // Paused at 2 s with 1000 samples per second, 2000 are skipped; the limit keeps the start inside
  // the clip.
  const auto skip = std::min(static_cast<std::size_t>(pausedAt_ * spot_->sampleRate), all.size());
  auto rest = std::make_shared<AudioClip>(
      spot_->name, std::vector<float>(all.begin() + static_cast<std::ptrdiff_t>(skip), all.end()),
      spot_->sampleRate);
  pausedAt_ = -1;
  source_->clip = rest;
  source_->Play();
}

void AudioAdDispatcher::StopSpot() {
  pausedAt_ = -1;
  source_->Stop();
}

bool AudioAdDispatcher::SpotPlaying() const {
  // A paused spot counts too, although its source is stopped.
  return source_->isPlaying() || pausedAt_ >= 0;
}
