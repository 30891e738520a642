#pragma once
// What the audio-ad service reports for one impression.

#include <string>

/// The kinds of ad unit the service serves.
enum class AudioAdUnitType { AudioLogoAd, AudioIconAd, RewardedAudioIconAd };

/// The type's name as the service reports it ("AudioLogoAd", ...).
const char* AudioAdUnitTypeName(AudioAdUnitType type);

struct AudioImpressionData {
  std::string placementId;
  AudioAdUnitType adUnitType = AudioAdUnitType::AudioLogoAd;
  /// Revenue of the impression, per mille (US dollars times 1000).
  double revenue = 0;
};
