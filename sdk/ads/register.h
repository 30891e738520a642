#pragma once

class ComponentRegistry;

namespace Brindlo {

/// Registers PlayOnAnchor for scene files.
void RegisterAdsComponents(ComponentRegistry& r);

}  // namespace Brindlo
