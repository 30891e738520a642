#pragma once
// The simulated phone's vendor services as a headless run has them: stepped
// service threads that move with the engine's clock, the vendor profile's
// mediation, pre-bid, social and analytics answers, and the analytics,
// attribution and progress stores in one data directory. For the benchmarks
// and tests that run the whole game; the executable sets its services up from
// its command line. Main thread, before the first scene loads.

#include <filesystem>
#include <functional>
#include <string>

struct MediationProfile;

struct HeadlessServicesSetup {
  /// Made when missing.
  std::filesystem::path dataDirectory;
  /// The vendor profile file (assets/vendors/default.json when empty).
  std::string vendorFile;
  /// Changes the mediation profile read from the vendor file before use.
  std::function<void(MediationProfile&)> adjustMediation;
};

/// False with error when the vendor file cannot be read or the directory made.
bool StartHeadlessServices(const HeadlessServicesSetup& setup, std::string& error);
/// Ends the analytics service's thread and closes the analytics, attribution
/// and progress stores.
void StopHeadlessServices();
