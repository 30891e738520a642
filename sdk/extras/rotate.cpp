/*
 * Derives the angle from the level time alone, so no rounding error builds up from frame to frame.
 */
#include "sdk/extras/rotate.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace Brindlo {

void Rotate::Update() {
  float t = static_cast<float>(Time::TimeSinceLevelLoad());
  // The sine takes radians: t = 1.57 gives about 60 degrees, and a full swing lasts about 6.28
  // seconds.
  transform().SetEulerAngles({0, 60.0f * std::sin(t), 0});
}

}  // namespace Brindlo
