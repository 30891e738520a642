#pragma once
// Sets the skip offset of the HyBid ad network's interstitials (HTML and
// video) to INTERSTITIAL_SKIP_OFFSET seconds through the Java bridge. It runs
// by itself, once per process, just before the first scene loads (and so
// before the mediation SDK starts its networks); nothing calls it. On a phone
// without the HyBid SDK the failure is one plain log line and start-up goes on.
//
// Threads: main thread (the engine's start-up sequence).

#include <cstdint>

namespace Brindlo {

class HyBidWorkaround {
 public:
  /// Seconds after which an interstitial of the network can be skipped.
  static constexpr std::int32_t INTERSTITIAL_SKIP_OFFSET = 5;

  /// True once SetOffset is registered as a before-first-scene call (done by
  /// this file's static initialisation); calling it keeps that when linking.
  static bool Registered();

  /// The fix itself; run by the engine's before-first-scene hook.
  static void SetOffset();
};

}  // namespace Brindlo
