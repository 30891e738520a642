#pragma once
// What the app tells the header-bidding service about how to bid.

/// The network that consumes the bids.
enum class PrebidMediationNetwork { None, Mediation };

/// The app's choices, kept by the service and copied in and out as a whole.
struct PrebidSettings {
  PrebidMediationNetwork mediationNetwork = PrebidMediationNetwork::None;
  bool useGeoLocation = false;
  bool testMode = false;
  bool logging = false;
};
