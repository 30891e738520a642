#pragma once
// The ad formats of the mediation service.

#include <string_view>

enum class MediationAdFormat { Interstitial, Rewarded, Banner };

/// The format's label in ad info records: "INTER", "REWARDED" or "BANNER".
constexpr std::string_view AdFormatLabel(MediationAdFormat format) {
  switch (format) {
    case MediationAdFormat::Interstitial:
      return "INTER";
    case MediationAdFormat::Rewarded:
      return "REWARDED";
    case MediationAdFormat::Banner:
      return "BANNER";
  }
  return "";
}
