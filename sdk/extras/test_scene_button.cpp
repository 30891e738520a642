/*
 * Checks the handler name once at Awake and subscribes Press to the button's click only if the
 * name is known. Each press then passes the name and stage number to the script.
 */
#include "sdk/extras/test_scene_button.h"

#include <algorithm>

#include "engine/fields/field_binder.h"
#include "engine/log/log.h"
#include "engine/ui/ui_button.h"

namespace Brindlo {

void TestSceneButton::Awake() {
  const auto& names = SolvanyTestScript::HandlerNames();
  if (std::find(names.begin(), names.end(), handler) == names.end()) {
    Debug::LogError("sdk-test: button \"" + gameObject().name + "\" names no handler \"" + handler +
                    "\"");
    return;
  }
  if (UIButton* button = GetComponent<UIButton>()) {
    button->onClick += Action<>::Of<&TestSceneButton::Press>(this);
    // Set only after subscribing, so OnDestroy removes nothing when the name was unknown or the
    // object has no button.
    wired_ = true;
  }
}

void TestSceneButton::OnDestroy() {
  if (!wired_) return;
  if (UIButton* button = GetComponent<UIButton>())
    button->onClick -= Action<>::Of<&TestSceneButton::Press>(this);
}

void TestSceneButton::Press() {
  // The script is looked at on each press, not at Awake, so a press after it is gone does nothing.
  if (script) script->Invoke(handler, stageNum);
}

void TestSceneButton::Fields(FieldBinder& f) {
  f.Field("script", &TestSceneButton::script);
  f.Field("handler", &TestSceneButton::handler);
  f.Field("stageNum", &TestSceneButton::stageNum);
}

}  // namespace Brindlo
