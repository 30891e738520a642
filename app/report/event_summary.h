#pragma once
// What the report reads out of the analytics events: counts by event name,
// the stage funnel and the ad impressions.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/analytics/analytics_event_record.h"

/// Tries, clears and deaths of one stage number. A clear of stage N is sent
/// when N is reached. Deaths are not sent: they come from the app's stage
/// death log.
struct StageCounts {
  int tries = 0;
  int clears = 0;
  int deaths = 0;
};

/// Impressions and revenue of one ad format from one network.
struct AdImpressionCounts {
  int impressions = 0;
  double revenue = 0;  ///< US dollars
};

struct EventSummary {
  std::map<std::string, int> byName;
  /// By stage number, in ascending order.
  std::map<int, StageCounts> funnel;
  /// "Try" and "Clear" events whose parameter gives no stage number.
  int unnumberedStageEvents = 0;
  /// By (ad format, network).
  std::map<std::pair<std::string, std::string>, AdImpressionCounts> adImpressions;
};

EventSummary Summarise(const std::vector<AnalyticsEventRecord>& events);

/// The stage number at the end of a "Try"/"Clear" value ("Stage 007" gives 7,
/// "Stage -005" gives -5); false when there is none.
bool StageNumberOf(const std::string& value, int& number);
