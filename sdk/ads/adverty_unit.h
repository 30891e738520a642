#pragma once
// What the ads manager needs of the in-game billboard-ad unit (Adverty, made
// through AdsManager's billboard-ad factory). A camera change goes to the
// billboard-ad service directly, not through the unit.

namespace Brindlo {

class AdvertyUnit {
 public:
  virtual ~AdvertyUnit() = default;
  /// Stops the billboard-ad service (main thread).
  virtual void Dispose() = 0;
};

}  // namespace Brindlo
