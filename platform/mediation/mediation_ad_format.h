#pragma once
// The ad formats of the mediation service.

#include <string_view>

#include "engine/core/enum_names.h"

enum class MediationAdFormat { Interstitial, Rewarded, Banner };

inline constexpr auto kAdFormatLabels = MakeEnumNames<MediationAdFormat>({
    {MediationAdFormat::Interstitial, "INTER"},
    {MediationAdFormat::Rewarded, "REWARDED"},
    {MediationAdFormat::Banner, "BANNER"},
});

/// The format's label in ad info records: "INTER", "REWARDED" or "BANNER".
constexpr std::string_view AdFormatLabel(MediationAdFormat format) {
  return kAdFormatLabels.Name(format);
}
