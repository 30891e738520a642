#pragma once
// Placement of the audio-ad logo, held by the ad configuration.

#include <cstdint>

namespace Brindlo {

/// A pair of 32-bit integers (pixels).
struct IntPair {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const IntPair&) const = default;
};

struct PlayOnPosition {
  /// Place the logo by screen anchor; the fields below matter only when true.
  bool useScreenPositioning = false;
  /// The audio-ad SDK's logo anchor: 0 top-left, 1 top-centre, 2 top-right,
  /// 3 centre-left, 4 centred, 5 centre-right, 6 bottom-left, 7 bottom-centre,
  /// 8 bottom-right.
  std::int32_t playOnLogoAnchor = 0;
  /// Offset from the anchor.
  IntPair playOnLogoOffset{0, 150};
  /// Size of the logo ad.
  std::int32_t playOnLogoSize = 64;
};

}  // namespace Brindlo
