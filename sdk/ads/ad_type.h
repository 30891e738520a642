#pragma once
// Ad kinds as flags.

#include <cstdint>

namespace Brindlo {

enum class AdType : std::uint8_t {
  Banner = 1,
  Interstitial = 2,
  Rewarded = 4,
  All = 7,
};

constexpr AdType operator|(AdType a, AdType b) {
  return static_cast<AdType>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr AdType operator&(AdType a, AdType b) {
  return static_cast<AdType>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
constexpr AdType operator~(AdType a) {
  return static_cast<AdType>(~static_cast<std::uint8_t>(a));
}
/// True when every flag of wanted is in set.
constexpr bool HasFlags(AdType set, AdType wanted) {
  return (static_cast<std::uint8_t>(wanted) & ~static_cast<std::uint8_t>(set)) == 0;
}

}  // namespace Brindlo
