/*
 * Plays its sounds through one helper that puts a clip on a source and starts it. Flings and death
 * share the jump source, which ChangeFishAudio swaps; candy and fishing share the effect source,
 * whose pitch builds up until it is reset.
 */
#include "game/sound_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/fields/field_binder.h"
#include "game/game_random.h"

void SoundManager::Fields(FieldBinder& f) {
  f.Field("jumpAudio", &SoundManager::jumpAudio);
  f.Field("ReactionJumpSoundClipList", &SoundManager::ReactionJumpSoundClipList);
  f.Field("DefaultJumpSoundClipList", &SoundManager::DefaultJumpSoundClipList);
  f.Field("deathSound", &SoundManager::deathSound);
  f.Field("EffectAudio", &SoundManager::EffectAudio);
  f.Field("candySound", &SoundManager::candySound);
  f.Field("fishingSound", &SoundManager::fishingSound);
}

void SoundManager::PlayOn(AudioSource* source, const std::shared_ptr<AudioClip>& clip) {
  if (!source) return;
  source->clip = clip;
  source->Play();
}

void SoundManager::PlayRandom(const std::vector<std::shared_ptr<AudioClip>>& clips) {
  if (clips.empty()) return;
  // The result is used as an index unchecked, so Range has to exclude its upper bound: with 3
  // clips it may give 0 to 2.
  const int index = GameRandom::Range(0, static_cast<int>(clips.size()));
  PlayOn(jumpAudio.Get(), clips[static_cast<std::size_t>(index)]);
}

void SoundManager::ReactionJumpSound() {
  PlayRandom(ReactionJumpSoundClipList);
}

void SoundManager::DefaultJumpSound() {
  PlayRandom(DefaultJumpSoundClipList);
}

void SoundManager::DeathSound() {
  PlayOn(jumpAudio.Get(), deathSound);
}

void SoundManager::CandySound() {
  PlayOn(EffectAudio.Get(), candySound);
  // Three candies after a reset leave the pitch at 1.3, and a fishing sound played then uses it
  // too.
  if (EffectAudio) EffectAudio->pitch += 0.1f;
}

void SoundManager::EffectSoundPitchReset() {
  if (EffectAudio) EffectAudio->pitch = 1;
}

void SoundManager::ActiveFishingSound() {
  PlayOn(EffectAudio.Get(), fishingSound);
}

void SoundManager::ChangeFishAudio(AudioSource* fishAudio) {
  jumpAudio = Handle<AudioSource>(fishAudio);
}
