#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

class AudioSource;
class FieldBinder;

/// The sound player. Jump and death sounds play on the current fish's
/// source, candy and fishing-hook sounds on EffectAudio, whose pitch rises by
/// 0.1 with every candy until EffectSoundPitchReset. A new sound on a source
/// cuts off the one it was playing.
class SoundManager : public Component {
 public:
  /// The source on the current fish's root; replaced at every death.
  Handle<AudioSource> jumpAudio;
  /// Clips of a full-power fling.
  std::vector<std::shared_ptr<AudioClip>> ReactionJumpSoundClipList;
  /// Clips of every other fling.
  std::vector<std::shared_ptr<AudioClip>> DefaultJumpSoundClipList;
  std::shared_ptr<AudioClip> deathSound;
  Handle<AudioSource> EffectAudio;
  std::shared_ptr<AudioClip> candySound;
  std::shared_ptr<AudioClip> fishingSound;

  static void Fields(FieldBinder& f);

  void ReactionJumpSound();
  void DefaultJumpSound();
  void DeathSound();
  void CandySound();
  void EffectSoundPitchReset();
  void ActiveFishingSound();
  void ChangeFishAudio(AudioSource* fishAudio);

 private:
  static void PlayOn(AudioSource* source, const std::shared_ptr<AudioClip>& clip);
  void PlayRandom(const std::vector<std::shared_ptr<AudioClip>>& clips);
};
