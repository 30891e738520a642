#pragma once
// The banner unit: creates the app's one banner (AOS_BN_AdUnitID at
// bannerPosition) in the mediation service, optionally after a pre-bid
// request, shows and hides it, re-creates it whenever a load fails and
// destroys it on Dispose.
//
// Threads: Create, Show, Hide, IsDisplayed and Dispose run on the main
// thread; the pre-bid answer and the load-failed handler run on the threads
// of the header-bidding and mediation services.

#include <atomic>
#include <memory>
#include <string>

#include "platform/mediation/mediation_error_info.h"
#include "sdk/ads/ad_type_base.h"

namespace Brindlo {

class Banner final : public AdTypeBase {
 public:
  /// Creates the unit: subscribes its handler and creates (or pre-bids) the banner.
  static std::shared_ptr<Banner> Create();

  /// Always true.
  bool IsReady() override;
  /// Shows the banner; always true.
  bool Show() override;
  void Hide();
  /// What the unit last asked for: true after Show, false after Hide.
  bool IsDisplayed() const { return _isBannerDisplayed.load(); }
  void Dispose() override;

 private:
  Banner() = default;
  void Start();
  std::string _adUnitID() const;
  void LoadAPSBanner();
  void CreateMaxBannerAd();
  void OnAdLoadFailed(const std::string& adUnitId, const MediationErrorInfo& errorInfo);

  // Also written by Show on a callback thread when a re-created banner is shown.
  std::atomic<bool> _isBannerDisplayed{false};
};

}  // namespace Brindlo
