#pragma once
// The attribution store as testing/append_store_checks.h sees it: records are
// ad revenue, labelled by their placement name; one read back without its
// platform, currency or network is incomplete.

#include <filesystem>
#include <string>

#include "platform/attribution/attribution_store.h"
#include "testing/append_store_checks.h"

struct AttributionStoreTraits {
  using Store = AttributionStore;
  static constexpr const char* kLogTag = "attribution";

  static bool Append(Store& store, const std::string& label) {
    AttributionRecord record;
    record.kind = AttributionRecordKind::AdRevenue;
    record.thread = "mediation";
    record.ad = {"AppLovin", "USD", 0.01, "unit", "Brightwave", label, ""};
    return store.Append(record);
  }

  static LabelsRead ReadLabels(const std::filesystem::path& path) {
    auto read = Store::ReadAll(path);
    LabelsRead labels{read.ok, read.error, {}};
    for (const AttributionRecord& record : read.records) {
      const bool whole = record.kind == AttributionRecordKind::AdRevenue &&
                         record.ad.adPlatform == "AppLovin" && record.ad.currency == "USD" &&
                         record.ad.networkName == "Brightwave";
      labels.labels.push_back(record.ad.adPlacementName + (whole ? "" : " (incomplete)"));
    }
    return labels;
  }
};
