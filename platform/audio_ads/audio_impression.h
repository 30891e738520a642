#pragma once
// What the audio-ad service reports for one impression.

#include <string>
#include <string_view>

#include "engine/core/enum_names.h"

/// The kinds of ad unit the service serves.
enum class AudioAdUnitType { AudioLogoAd, AudioIconAd, RewardedAudioIconAd };

inline constexpr auto kAudioAdUnitTypeNames = MakeEnumNames<AudioAdUnitType>({
    {AudioAdUnitType::AudioLogoAd, "AudioLogoAd"},
    {AudioAdUnitType::AudioIconAd, "AudioIconAd"},
    {AudioAdUnitType::RewardedAudioIconAd, "RewardedAudioIconAd"},
});

/// The type's name as the service reports it ("AudioLogoAd", ...).
constexpr std::string_view AudioAdUnitTypeName(AudioAdUnitType type) {
  return kAudioAdUnitTypeNames.Name(type, "AudioLogoAd");
}

struct AudioImpressionData {
  std::string placementId;
  AudioAdUnitType adUnitType = AudioAdUnitType::AudioLogoAd;
  /// Revenue of the impression, per mille (US dollars times 1000).
  double revenue = 0;
};
