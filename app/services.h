#pragma once
// Sets up the simulated phone and vendor services of a run from the command
// line: the device profile, the vendor profile (mediation, pre-bid, social,
// analytics, review), the link opener, the local stores in the data directory and the SDK's log
// level. Main thread, before the first scene loads.

#include <functional>
#include <string>

#include "app/options.h"

/// False with error (one line naming the file and what is wrong) when a
/// profile or keys file is bad, the data directory cannot be made or
/// checkProgress refuses the stored progress. Every file given is checked
/// before anything is written; checkProgress, when given, runs once the
/// persistent store is open and before the services' stores are. The
/// progress store is open on return; the analytics, attribution and death
/// log stores may still be opening (see WaitForServiceStores).
bool ConfigureServices(const AppOptions& options, bool freeRunning, std::string& error,
                       const std::function<bool(std::string&)>& checkProgress = {});
/// Returns once the stores ConfigureServices opens behind the run's start
/// are open: before anything can record an event, an attribution or a
/// death (the first frame).
void WaitForServiceStores();
/// Ends the services' threads and closes their stores (waiting for their
/// opening first).
void ShutdownServices();
/// The vendor profile used when --vendors is not given.
std::string DefaultVendorFile();
