#pragma once

class ComponentRegistry;

namespace Brindlo {

/// The SDK's scene components: the cross-promotion button, the splash and
/// its scene transfer, Rotate, and the SDK test scene's script and buttons.
void RegisterExtrasComponents(ComponentRegistry& r);

}  // namespace Brindlo
