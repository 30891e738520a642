#pragma once
// What the report reads out of the attribution store: the milestone events
// (the named custom events) and the ad-revenue records.

#include <filesystem>
#include <map>
#include <string>

struct AttributionMilestone {
  int count = 0;
  double firstTime = 0;  ///< seconds since the Unix epoch
};

struct AttributionSummary {
  /// By event name ("Stage_10", "IS_5", ...).
  std::map<std::string, AttributionMilestone> milestones;
  int revenueRecords = 0;
  double revenue = 0;  ///< US dollars
};

/// Reads the store at path without changing it. False, with the reason in
/// error, when the file is missing or is not a readable attribution store.
bool ReadAttributionSummary(const std::filesystem::path& path, AttributionSummary& summary,
                            std::string& error);

/// Name of the attribution store file in the data directory.
std::filesystem::path AttributionStoreFile();
