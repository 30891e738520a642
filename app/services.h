#pragma once
// Sets up the simulated phone and vendor services of a run from the command
// line: the device profile, the vendor profile (mediation, pre-bid, social,
// analytics, review), the link opener, the local stores in the data directory and the SDK's log level.
// Main thread, before the first scene loads.

#include <string>

#include "app/options.h"

/// False with error (one line naming the file and what is wrong) when a
/// profile cannot be read or the data directory cannot be made.
bool ConfigureServices(const AppOptions& options, bool freeRunning, std::string& error);
/// Ends the services' threads and closes their stores.
void ShutdownServices();
/// The vendor profile used when --vendors is not given.
std::string DefaultVendorFile();
