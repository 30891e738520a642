#pragma once
// The attribution service stand-in: a component that the app attaches to a
// scene object of its own, with the service's calls as static functions.
// Ad-revenue records, custom events and the service's session and
// registration marks go to a SQLite store in the data directory (with their
// time and the calling thread) and are kept in memory for this process.
//
// Threads: the component and `instance` are main-thread only. The static
// service calls may come from any thread (revenue arrives on the mediation
// service's thread). The keys passed to Initialize are only checked for
// presence: never kept, logged or stored.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "platform/attribution/attribution_record.h"

struct AttributionConfig {
  /// Where the store lives; empty keeps records in memory only.
  std::filesystem::path dataDirectory;
};

class AttributionSdk : public Component {
 public:
  /// The live component, or empty. Set when a component awakes, cleared when
  /// it is destroyed. Main thread only.
  static Handle<AttributionSdk> instance;

  void Awake() override;
  void OnDestroy() override;

  /// Replaces the configuration, starting afresh (the records kept in
  /// memory are dropped). The store opens with the first record (or
  /// OpenStore, or StorePath). Call before the first record.
  static void Configure(AttributionConfig config);
  /// Opens the store now, unless it is open already or there is none.
  static void OpenStore();
  /// Closes the store, saving the records it still keeps; later records are
  /// kept in memory only until the next Configure.
  static void Shutdown();
  /// Starts a session with the service's two keys (an empty key is reported
  /// by name only). Records a session mark.
  static void Initialize(const std::string& apiKey, const std::string& secretKey);
  static bool IsInitialized();
  /// Registers the app for ad-network attribution (a registration mark).
  static void RegisterForAdNetworkAttribution();
  /// Sends one ad-revenue record.
  static void AdRevenue(const AttributionAdData& data);
  /// Sends a custom event without attributes.
  static void Event(const std::string& name);

  /// Every record received in this process, in order of arrival.
  static std::vector<AttributionRecord> Records();
  /// The store file (opened now, when it was not yet), or empty when records
  /// are kept in memory only.
  static std::filesystem::path StorePath();
};
