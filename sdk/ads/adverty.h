#pragma once
// The in-game billboard-ad unit: its creation starts the billboard-ad
// service with the API key and the consent state and gives it the main
// camera; Dispose stops the service. The ads manager creates it only with a
// billboard-ad key. Main thread.

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "sdk/ads/adverty_unit.h"

namespace Brindlo {

class Adverty final : public AdvertyUnit {
 public:
  /// Starts the billboard-ad service; mainCamera is the camera that sees the billboards.
  explicit Adverty(Handle<GameObject> mainCamera);
  void Dispose() override;
};

}  // namespace Brindlo
