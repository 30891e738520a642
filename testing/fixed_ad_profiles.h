#pragma once
// Vendor profiles with fixed latencies and a sure fill, for tests that step
// the ad stand-ins on a test clock and wait for exact moments:
//   mediation: starts in 1 s (network "NetA"), every load takes 1 s and
//     fills, a shown fullscreen ad is on screen 0.2 s after the call and
//     runs 5 s;
//   pre-bids: every request is answered after 0.5 s with a bid;
//   audio ads: starts in 1 s, loads take 1 s and fill, an impression 0.2 s
//     into a 3 s spot paying 2.5 per mille at placement "p1";
//   billboards: the campaigns come 1 s after the start, a picture counts
//     after 0.5 s on screen.
// A test that needs other values changes them on the returned profile.

#include "platform/audio_ads/audio_ads_profile.h"
#include "platform/billboard/billboard_profile.h"
#include "platform/mediation/mediation_profile.h"
#include "platform/prebid/prebid_profile.h"

inline MediationProfile FixedMediationProfile() {
  MediationProfile p;
  p.initDelaySeconds = 1.0;
  p.networks = {"NetA"};
  p.displayLatencySeconds = 0.2;
  p.fullscreenSeconds = 5.0;
  for (MediationFormatProfile* f : {&p.interstitial, &p.rewarded, &p.banner}) {
    f->loadLatencyMin = f->loadLatencyMax = 1.0;
    f->fillRate = 1.0;
  }
  return p;
}

inline PrebidProfile FixedPrebidProfile() {
  PrebidProfile p;
  p.latencyMin = p.latencyMax = 0.5;
  p.bidRate = 1.0;
  return p;
}

inline AudioAdsProfile FixedAudioAdsProfile() {
  AudioAdsProfile p;
  p.initDelaySeconds = 1.0;
  p.loadLatencyMin = p.loadLatencyMax = 1.0;
  p.fillRate = 1.0;
  p.displayLatencySeconds = 0.2;
  p.spotSeconds = 3.0;
  p.revenue = 2.5;
  p.placementId = "p1";
  return p;
}

inline BillboardProfile FixedBillboardProfile() {
  BillboardProfile p;
  p.startLatencySeconds = 1.0;
  p.viewableSeconds = 0.5;
  return p;
}
