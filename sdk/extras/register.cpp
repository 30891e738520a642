/*
 * Binds each component class of the SDK extras to a string in the registry it is given; here each
 * string equals its class name.
 */
#include "sdk/extras/register.h"

#include "engine/resources/component_registry.h"
#include "sdk/extras/async_scene_transfer.h"
#include "sdk/extras/cp_button.h"
#include "sdk/extras/rotate.h"
#include "sdk/extras/solvany_splash.h"
#include "sdk/extras/solvany_test_script.h"
#include "sdk/extras/test_scene_button.h"

namespace Brindlo {

// Nothing registers itself: a new component needs its header included above and its own line here.
void RegisterExtrasComponents(ComponentRegistry& r) {
  r.Register<CPButton>("CPButton");
  r.Register<AsyncSceneTransfer>("AsyncSceneTransfer");
  r.Register<SolvanySplash>("SolvanySplash");
  r.Register<Rotate>("Rotate");
  r.Register<SolvanyTestScript>("SolvanyTestScript");
  r.Register<TestSceneButton>("TestSceneButton");
}

}  // namespace Brindlo
