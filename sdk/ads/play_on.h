#pragma once
// The audio-ad unit: it creates the audio-ad service's logo ad unit, places
// the logo, starts the service with the configured API key, passes the
// consent state on once the service is ready, shows the ad on request or
// after every playOnInterstitialCount closed interstitials, and reports each
// impression to the attribution service as ad revenue. The ads manager
// creates it (only with an audio-ad key) and calls Initialize right after.
//
// Threads: the ads manager's calls come on the main thread. OnInitialized
// and the failure handler run where the audio-ad service delivers them (the
// main thread), OnAdImpression on the service's thread, AutoShowPlayOn on the
// mediation service's callback thread; the unit does not move them.

#include <atomic>
#include <memory>
#include <string>

#include "engine/core/atomic_shared_ptr.h"
#include "platform/audio_ads/audio_ad_unit.h"
#include "platform/audio_ads/audio_impression.h"
#include "platform/mediation/mediation_ad_info.h"
#include "sdk/ads/play_on_unit.h"

namespace Brindlo {

class PlayOn final : public PlayOnUnit {
 public:
  /// Ad platform and currency of the attribution records.
  static constexpr const char* AD_PLATFORM = "odeeo";
  static constexpr const char* AD_CURRENCY = "USD";

  /// Does nothing by itself; Initialize follows.
  static std::shared_ptr<PlayOn> Create();

  void Initialize() override;
  /// True once the audio-ad service is initialised (else a line, false).
  bool IsReady() override;
  /// The manual show; refused while the ad follows interstitials.
  bool Show() override;
  void Hide() override;
  void LinkLogoToRect(AudioLogoPosition position, Handle<UIRect> rectTransform,
                      Handle<Canvas> canvas) override;
  void Dispose() override;

  /// Handler of the service's initialisation-finished event.
  void OnInitialized();
  /// Handler of the service's initialisation-failed event.
  void OnInitializationFailed(int code, const std::string& message);
  /// Handler of the mediation service's interstitial-hidden callback.
  void AutoShowPlayOn(const std::string& adUnitId, const MediationAdInfo& adInfo);
  /// Handler of the ad unit's impression event.
  void OnAdImpression(const AudioImpressionData& impressionData);

  /// Interstitial closes counted, less those at which a due show found no ad.
  int ShownCount() const { return _shownCount.load(); }

 private:
  PlayOn() = default;
  std::shared_ptr<AudioAdUnit> AdUnit() const { return _adUnit.load(); }

  // Read on the callback threads, cleared by Dispose on the main thread.
  AtomicSharedPtr<AudioAdUnit> _adUnit;
  std::atomic<int> _shownCount{0};
};

}  // namespace Brindlo
