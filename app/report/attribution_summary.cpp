/*
 * Condenses the records of the attribution store into a count and an earliest time for each event
 * name, and a count and sum of the ad revenue. Records of other kinds are passed over.
 */
#include "app/report/attribution_summary.h"

#include <algorithm>

#include "platform/attribution/attribution_store.h"

std::filesystem::path AttributionStoreFile() {
  return AttributionStore::FileName;
}

bool ReadAttributionSummary(const std::filesystem::path& path, AttributionSummary& summary,
                            std::string& error) {
  AttributionStore::ReadResult read = AttributionStore::ReadAll(path);
  if (!read.ok) {
    // The store's reason may start with the path, which the report names itself.
    const std::string prefix = path.string() + ": ";
    error = read.error.starts_with(prefix) ? read.error.substr(prefix.size()) : read.error;
    return false;
  }
  // Built apart and moved out at the end: success replaces the caller's summary, and a failed read
  // leaves it untouched.
  AttributionSummary result;
  for (const AttributionRecord& record : read.records) {
    if (record.kind == AttributionRecordKind::Event) {
      AttributionMilestone& milestone = result.milestones[record.name];
      // Records may come in any order: times 50, 20, 30 give 20. The count must still be 0 here
      // for the first record.
      milestone.firstTime =
          milestone.count == 0 ? record.time : std::min(milestone.firstTime, record.time);
      ++milestone.count;
    } else if (record.kind == AttributionRecordKind::AdRevenue) {
      ++result.revenueRecords;
      result.revenue += record.ad.revenue;
    }
  }
  summary = std::move(result);
  return true;
}
