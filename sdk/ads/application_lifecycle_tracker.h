#pragma once
// Passes the app's pause and resume to the audio-ad service. PlayOn adds it
// to the service's dispatcher object once the service is ready, so it lives
// as long as that object. Main thread.

#include "engine/core/component.h"

namespace Brindlo {

class ApplicationLifecycleTracker : public Component {
 public:
  void OnApplicationPause(bool paused) override;
};

}  // namespace Brindlo
