#pragma once
// The analytics event store as testing/append_store_checks.h sees it: a
// record's label is the event's name; each event is appended with two
// parameters, and one read back without both is incomplete.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/analytics/analytics_event_store.h"
#include "testing/append_store_checks.h"

struct AnalyticsStoreTraits {
  using Store = AnalyticsEventStore;
  static constexpr const char* kLogTag = "analytics";

  static bool Append(Store& store, const std::string& label) {
    AnalyticsEventRecord event;
    event.thread = "main";
    event.name = label;
    event.parameters = std::vector<AnalyticsParameter>{{"stage", "Stage 001"}, {"value", 0.5}};
    return store.Append(event);
  }

  static LabelsRead ReadLabels(const std::filesystem::path& path) {
    auto read = Store::ReadAll(path);
    LabelsRead labels{read.ok, read.error, {}};
    for (const AnalyticsEventRecord& event : read.events) {
      const bool whole = event.parameters && event.parameters->size() == 2;
      labels.labels.push_back(event.name + (whole ? "" : " (incomplete)"));
    }
    return labels;
  }
};
