/*
 * Logs each pause or resume of the app and forwards the flag unchanged to the audio-ad service,
 * keeping no state.
 */
#include "sdk/ads/application_lifecycle_tracker.h"

#include <string>

#include "platform/audio_ads/audio_ad_service.h"
#include "sdk/core/solvany_logger.h"

namespace Brindlo {

void ApplicationLifecycleTracker::OnApplicationPause(bool paused) {
  SolvanyLogger::Info(std::string("PlayOn OnApplicationPause(") + (paused ? "True" : "False") +
                      ")");
  AudioAdService::Get().OnApplicationPause(paused);
}

}  // namespace Brindlo
