#pragma once
// The publisher's splash: keeps its canvas on screen across the switch to
// the scene its AsyncSceneTransfer loads, lets the switch happen when the
// fade animation calls OnFadeComplete, and removes the canvas (and frees the
// assets no longer in use) when the animation calls DestroyCanvas. Its
// object also carries the canvas group the fade drives and the animator.
// Main thread only.

#include <string_view>

#include "engine/anim/animation_event_receiver.h"
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_image.h"
#include "sdk/extras/async_scene_transfer.h"

class FieldBinder;

namespace Brindlo {

class SolvanySplash : public Component, public AnimationEventReceiver {
 public:
  /// The transfer whose scene the splash activates; its object is the splash's root.
  Handle<AsyncSceneTransfer> _sceneTransfer;
  /// Driven by the fade animation, not read here.
  Handle<CanvasGroup> _canvasGroup;
  Handle<Animator> _fadeAnimator;
  Handle<UIImage> _logoImage;

  void Awake() override;
  /// The fade animation's two events, by name.
  bool ReceiveAnimationEvent(std::string_view function) override;

  static void Fields(FieldBinder& f);

 private:
  void OnFadeComplete();
  void DestroyCanvas();
};

}  // namespace Brindlo
