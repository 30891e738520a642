#pragma once
// What the ads manager needs of the audio-ad unit. The unit itself is built
// with the audio-ad service; until one is registered through
// AdsManager::SetPlayOnFactory the manager creates none.

#include "sdk/ads/ad_type_base.h"

namespace Brindlo {

class PlayOnUnit : public AdTypeBase {
 public:
  /// Starts the audio-ad service with the configured key (main thread).
  virtual void Initialize() = 0;
  /// Closes the audio ad (main thread).
  virtual void Hide() = 0;
};

}  // namespace Brindlo
