#pragma once
// What the attribution service received: ad-revenue records, custom events
// and the service's own session and registration marks. No credential is
// ever part of a record.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/enum_names.h"

enum class AttributionRecordKind {
  Session,       ///< the service was initialised (the keys are not kept)
  Registration,  ///< the app registered for ad-network attribution
  AdRevenue,     ///< one paid ad impression
  Event,         ///< a named custom event without attributes
};

inline constexpr auto kAttributionRecordKindNames = MakeEnumNames<AttributionRecordKind>({
    {AttributionRecordKind::Session, "session"},
    {AttributionRecordKind::Registration, "registration"},
    {AttributionRecordKind::AdRevenue, "ad_revenue"},
    {AttributionRecordKind::Event, "event"},
});

/// The kind's name in the store: "session", "registration", "ad_revenue", "event".
constexpr std::string_view AttributionRecordKindName(AttributionRecordKind kind) {
  return kAttributionRecordKindNames.Name(kind, "event");
}

/// One ad-revenue record, as the caller builds it.
struct AttributionAdData {
  std::string adPlatform;
  std::string currency;
  double revenue = 0;
  std::string adUnitId;
  std::string networkName;
  std::string adPlacementName;
  /// The ad's type as its network names it ("AudioLogoAd"); empty when not given.
  std::string adType;
};

struct AttributionRecord {
  std::int64_t id = 0;  ///< order of arrival, from 1
  double time = 0;      ///< seconds since the Unix epoch (UTC)
  std::string thread;   ///< label of the calling thread ("main", "mediation", ...)
  AttributionRecordKind kind = AttributionRecordKind::Event;
  /// The event's name (events only).
  std::string name;
  /// The revenue fields (ad-revenue records only).
  AttributionAdData ad;
};
