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
/// persistent store is set up and before the services are. Every store (the
/// progress, analytics, attribution and death log stores) opens on its first
/// use, or see RunPastItsFirstFrame.
bool ConfigureServices(const AppOptions& options, bool freeRunning, std::string& error,
                       const std::function<bool(std::string&)>& checkProgress = {});
/// Once the run is past its first frame (a run of one frame does none of
/// this): opens the progress, death log, analytics and attribution stores
/// that are not open yet, one after the other on a thread of their own while
/// the run goes on (whatever uses a store meanwhile opens it itself), and
/// lets the store worker take the stores' first turns.
void RunPastItsFirstFrame();
/// Ends the services' threads and closes their stores (ending their opening
/// first: a store it has not come to is opened before it closes).
void ShutdownServices();
/// The vendor profile used when --vendors is not given.
std::string DefaultVendorFile();
