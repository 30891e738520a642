#pragma once
// The ad configuration record held by the settings asset. The ad code reads
// the fields directly, on every call, so changes made in memory (such as
// showBannerOnLoad) take effect at once. On Android only the AOS_ fields
// (not the back-up IDs) and iOS_storeID are read.

#include <atomic>
#include <cstdint>
#include <string>
#include <type_traits>

#include "sdk/core/play_on_position.h"

namespace Brindlo {

struct AdSettings {
  /// Kept with the record; nothing consults it.
  static constexpr int BACKUP_RETENTION_THRESHOLD = 2;

  /// Start the ads manager with all ad types as soon as the mediation SDK is ready.
  bool initializeOnLoad = true;
  /// Show the banner as soon as it is created. Atomic: ShowBanner and
  /// HideBanner write it on the main thread while the banner's load-failed
  /// handler may read it on the mediation thread.
  std::atomic<bool> showBannerOnLoad{true};
  /// Packed creation order of the ad units (an AdInitializationOrder value);
  /// 84 is Banner_Inter_Reward.
  std::uint16_t adInitializationOrder = 84;
  /// Seconds to wait after each ad unit created during start-up.
  float adInitializationDelay = 2.0f;
  /// Least time between two interstitials, in seconds.
  float interstitialInterval = 30.0f;
  /// A rewarded ad also restarts the interstitial interval.
  bool resetTimerOnRewarded = true;
  /// The mediation SDK's banner anchor: 0 top-left, 1 top-centre, 2 top-right,
  /// 3 centred, 4 centre-left, 5 centre-right, 6 bottom-left, 7 bottom-centre,
  /// 8 bottom-right.
  std::int32_t bannerPosition = 7;

  std::string AOS_IS_AdUnitID;
  std::string AOS_RV_AdUnitID;
  std::string AOS_BN_AdUnitID;
  std::string AOS_IS_Backup_AdUnitID;
  std::string AOS_RV_Backup_AdUnitID;
  std::string AOS_BN_Backup_AdUnitID;
  std::string AOS_APS_AppID;
  std::string AOS_APS_IS_SlotID;
  std::string AOS_APS_RV_SlotID;
  std::string AOS_APS_BN_SlotID;
  std::string AOS_PlayOnApiKey;
  std::string AOS_AdvertyApiKey;

  std::string iOS_IS_AdUnitID;
  std::string iOS_RV_AdUnitID;
  std::string iOS_BN_AdUnitID;
  std::string iOS_IS_Backup_AdUnitID;
  std::string iOS_RV_Backup_AdUnitID;
  std::string iOS_BN_Backup_AdUnitID;
  std::string iOS_APS_AppID;
  std::string iOS_APS_IS_SlotID;
  std::string iOS_APS_RV_SlotID;
  std::string iOS_APS_BN_SlotID;
  std::string iOS_PlayOnApiKey;
  /// Store ID of the app; passed to the audio-ad SDK on every platform.
  std::string iOS_storeID;
  std::string iOS_AdvertyApiKey;

  /// Audio ads follow interstitials.
  bool showPlayOnAfterInterstitial = true;
  /// Number of interstitials between audio ads.
  std::int32_t playOnInterstitialCount = 2;
  PlayOnPosition playOnPosition;
  /// The ads manager creates the billboard-ad unit at the end of its start-up.
  bool initializeAdvertyAtStartup = true;

  const std::string& interstitialAdUnitId() const { return AOS_IS_AdUnitID; }
  const std::string& rewardedAdUnitId() const { return AOS_RV_AdUnitID; }
  const std::string& bannerAdUnitId() const { return AOS_BN_AdUnitID; }
  const std::string& playOnAPIKey() const { return AOS_PlayOnApiKey; }
  const std::string& advertyApiKey() const { return AOS_AdvertyApiKey; }
  const std::string& apsAppId() const { return AOS_APS_AppID; }
  const std::string& apsInterstitialSlotId() const { return AOS_APS_IS_SlotID; }
  const std::string& apsRewardedSlotId() const { return AOS_APS_RV_SlotID; }
  const std::string& apsBannerSlotId() const { return AOS_APS_BN_SlotID; }
  bool hasInterstitial() const { return !AOS_IS_AdUnitID.empty(); }
  bool hasRewarded() const { return !AOS_RV_AdUnitID.empty(); }
  bool hasBanner() const { return !AOS_BN_AdUnitID.empty(); }

  /// True when the pre-bid app ID is set.
  bool HasAPSKey() const { return !AOS_APS_AppID.empty(); }
  /// True when the pre-bid app ID and the slot of one ad type are set. Takes
  /// an AdType flag value: Banner (1), Interstitial (2) or Rewarded (4); any
  /// other value, combinations and All included, gives false.
  template <class AdTypeFlag>
  requires(std::is_enum_v<AdTypeFlag> ||
           std::is_integral_v<AdTypeFlag>) bool HasAPSKey(AdTypeFlag adType) const {
    return HasAPSKeyForFlag(static_cast<std::int64_t>(adType));
  }

 private:
  bool HasAPSKeyForFlag(std::int64_t flag) const {
    if (AOS_APS_AppID.empty()) return false;
    switch (flag) {
      case 1:
        return !AOS_APS_BN_SlotID.empty();
      case 2:
        return !AOS_APS_IS_SlotID.empty();
      case 4:
        return !AOS_APS_RV_SlotID.empty();
      default:
        return false;
    }
  }
};

}  // namespace Brindlo
