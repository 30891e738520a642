#pragma once
// What the ads manager needs of the audio-ad unit (PlayOn, made through
// AdsManager's audio-ad factory).

#include "engine/core/object.h"
#include "platform/audio_ads/audio_logo.h"
#include "sdk/ads/ad_type_base.h"

namespace Brindlo {

class PlayOnUnit : public AdTypeBase {
 public:
  /// Starts the audio-ad service with the configured key (main thread).
  virtual void Initialize() = 0;
  /// Closes the audio ad (main thread).
  virtual void Hide() = 0;
  /// Places the logo in a UI rectangle of its canvas (main thread).
  virtual void LinkLogoToRect(AudioLogoPosition position, Handle<UIRect> rectTransform,
                              Handle<Canvas> canvas) = 0;
};

}  // namespace Brindlo
