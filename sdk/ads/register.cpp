/*
 * Ties the scene-file name "PlayOnAnchor" to its component class in the given registry.
 */
#include "sdk/ads/register.h"

#include "engine/resources/component_registry.h"
#include "sdk/ads/play_on_anchor.h"

namespace Brindlo {

void RegisterAdsComponents(ComponentRegistry& r) {
  r.Register<PlayOnAnchor>("PlayOnAnchor");
}

}  // namespace Brindlo
