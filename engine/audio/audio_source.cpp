/*
 * Forwards playback calls to the mixer, which holds the actual playing state in voice_. OnEnable
 * or Play attaches the source, and only the destructor detaches it. Calls that may come after the
 * engine has gone pass through LiveMixer first.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_mixer.h"
#include "engine/core/engine.h"
#include "engine/fields/field_binder.h"

namespace {
// The mixer of the current engine if it still exists (sources outlive it at teardown).
AudioMixer* LiveMixer(AudioMixer* mixer) {
  if (!mixer || !Engine::Exists()) return nullptr;
  // The stored pointer is only compared, not followed, because its mixer may already be destroyed.
  return Engine::Get().FindSystem<AudioMixer>() == mixer ? mixer : nullptr;
}
}  // namespace

AudioSource::~AudioSource() {
  if (AudioMixer* m = LiveMixer(mixer_)) m->Detach(*this);
}

void AudioSource::OnEnable() {
  AudioMixer::Current().Attach(*this);
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  // The source stays attached, so the mixer goes on syncing its settings while it is disabled.
  Stop();
}

void AudioSource::Play() {
  AudioMixer& m = AudioMixer::Current();
  // Does nothing if already attached; it lets Play work before OnEnable has run.
  m.Attach(*this);
  m.Play(*this);
}

void AudioSource::Stop() {
  if (AudioMixer* m = LiveMixer(mixer_)) m->Stop(*this);
}

bool AudioSource::isPlaying() const {
  AudioMixer* m = LiveMixer(mixer_);
  return m && m->IsPlaying(*this);
}

double AudioSource::time() const {
  AudioMixer* m = LiveMixer(mixer_);
  return m ? m->Position(*this) : 0;
}

void AudioSource::Fields(FieldBinder& f) {
  f.Field("clip", &AudioSource::clip);
  f.Field("pitch", &AudioSource::pitch);
  f.Field("volume", &AudioSource::volume);
  f.Field("loop", &AudioSource::loop);
  f.Field("playOnAwake", &AudioSource::playOnAwake);
}
