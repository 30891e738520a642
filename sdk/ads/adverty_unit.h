#pragma once
// What the ads manager needs of the in-game billboard-ad unit. The unit is
// built with the billboard-ad service; until one is registered through
// AdsManager::SetAdvertyFactory the manager creates none.

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace Brindlo {

class AdvertyUnit {
 public:
  virtual ~AdvertyUnit() = default;
  /// Passes the main camera (its object) on to the billboard-ad service.
  virtual void SetMainCamera(Handle<GameObject> mainCamera) = 0;
  virtual void Dispose() = 0;
};

}  // namespace Brindlo
