#pragma once
// `fishfling sdk-test`: opens the SDK test scene instead of the game. In the
// window its buttons are pressed by hand. Headless, --press names the
// handlers whose buttons are pressed, in order, through the pointer input,
// one a second of play from --press-after on; after each second the run
// prints what the press did (the log lines it caused), and at the end the
// captions and states of the buttons and the loading overlay.
//
//   fishfling sdk-test --headless --press "Ads_InitializeAdsManager,Ads_ShowRV"
//
// Main thread.

#include <string>
#include <vector>

#include "app/options.h"

/// Exit code: 0, 1 (the scene could not start), 2 (bad --press or file).
int RunSdkTest(const AppOptions& options);

/// The handler names of a --press list; false with error naming the first
/// name that is no handler of the test scene.
bool ParsePressList(const std::string& list, std::vector<std::string>& names, std::string& error);
