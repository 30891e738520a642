#pragma once
// Every simulated vendor service's profile, read from one vendor profile file
// (assets/vendors/*.json, --vendors) parsed once.

#include <string>

#include "platform/analytics/analytics_profile.h"
#include "platform/audio_ads/audio_ads_profile.h"
#include "platform/billboard/billboard_profile.h"
#include "platform/mediation/mediation_profile.h"
#include "platform/prebid/prebid_profile.h"
#include "platform/review/review_profile.h"
#include "platform/social/social_profile.h"

struct VendorProfiles {
  MediationProfile mediation;
  PrebidProfile prebid;
  AudioAdsProfile audioAds;
  BillboardProfile billboard;
  SocialProfile social;
  ReviewProfile review;
  AnalyticsProfile analytics;

  /// The profiles of a vendor profile's text; source names it in messages.
  /// Throws std::runtime_error ("vendor profile <source>: <what>").
  static VendorProfiles FromText(const std::string& text, const std::string& source);
  /// The profiles of the file at path. Throws std::runtime_error.
  static VendorProfiles Load(const std::string& path);
};
