#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "sdk/extras/solvany_test_script.h"

class FieldBinder;

namespace Brindlo {

/// Wires the button on its object to a handler of the SDK test scene's
/// script, named in the scene file (with the stage number that the two
/// event handlers pass). A name that is no handler is reported at Awake and
/// the button does nothing. Main thread only.
class TestSceneButton : public Component {
 public:
  Handle<SolvanyTestScript> script;
  std::string handler;
  int stageNum = 0;

  void Awake() override;
  void OnDestroy() override;
  /// Runs the handler, as a tap on the button does.
  void Press();

  static void Fields(FieldBinder& f);

 private:
  bool wired_ = false;
};

}  // namespace Brindlo
