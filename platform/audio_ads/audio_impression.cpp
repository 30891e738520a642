/*
 * Maps an ad unit type to fixed text; a value outside the three cases falls back to "AudioLogoAd".
 */
#include "platform/audio_ads/audio_impression.h"

const char* AudioAdUnitTypeName(AudioAdUnitType type) {
  switch (type) {
    case AudioAdUnitType::AudioLogoAd:
      return "AudioLogoAd";
    case AudioAdUnitType::AudioIconAd:
      return "AudioIconAd";
    case AudioAdUnitType::RewardedAudioIconAd:
      return "RewardedAudioIconAd";
  }
  return "AudioLogoAd";
}
