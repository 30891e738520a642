#include "platform/audio_ads/audio_logo.h"

namespace {

constexpr const char* kNames[] = {"TopLeft",    "TopCenter",    "TopRight",
                                  "CenterLeft", "Centered",     "CenterRight",
                                  "BottomLeft", "BottomCenter", "BottomRight"};

}  // namespace

const char* AudioLogoPositionName(AudioLogoPosition position) {
  int n = static_cast<int>(position);
  return n >= 0 && n < 9 ? kNames[n] : "?";
}

std::optional<AudioLogoPosition> AudioLogoPositionFromNumber(int number) {
  if (number < 0 || number > 8) return std::nullopt;
  return static_cast<AudioLogoPosition>(number);
}
