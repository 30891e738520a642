/*
 * Turns a number into a logo position, range-checked first because the cast checks nothing.
 */
#include "platform/audio_ads/audio_logo.h"

std::optional<AudioLogoPosition> AudioLogoPositionFromNumber(int number) {
  if (number < 0 || number > 8) return std::nullopt;
  return static_cast<AudioLogoPosition>(number);
}
