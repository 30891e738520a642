#pragma once
// Drag-to-fling input on the input surface. The press fixes an anchor; a
// drag aims the fish away from the finger with a speed that grows with the
// drag length up to a cap (jumpPower x 5) and previews the arc; the release
// gives every body of the fish the same velocity change and spins the main
// body. Screen pixels map onto the world's x-y plane unchanged in direction.
// A press taken away (a screen over the game) launches nothing: the preview
// goes and the aim is back to what it was at the press.
// Main thread only.

#include <vector>

#include "engine/core/object.h"
#include "engine/ui/pointer_handler.h"

class FieldBinder;
class LineRenderer;
class RigidBody;
class UIText;

class FishController : public PointerHandler {
 public:
  /// Points of the trajectory preview.
  static constexpr int kPreviewPoints = 30;

  /// The fish's main body (its root).
  Handle<RigidBody> playerRig;
  /// Bodies that receive the launch; the first one (the main body) also spins.
  std::vector<Handle<RigidBody>> boneRigList;
  /// The trajectory preview: 0 points and inactive when not aiming.
  Handle<LineRenderer> inputLine;
  /// Pointer position at the press, screen pixels.
  Vec3 startpos;
  /// Launch direction: unit length, or zero.
  Vec3 targetDir;
  /// Drag length, screen pixels.
  float targetDis = 0;
  /// Launch speed: world units per second given to each body.
  float force = 0;
  /// The jump particle effect (child 6 of the fish).
  Handle<GameObject> jumpParticle;
  /// World rotation (Euler degrees) of the effect at each jump.
  Vec3 jumpParticleAngles;
  /// A new aim may begin.
  bool jumpReady = true;
  /// A press that began while ready is in progress.
  bool isTouch = false;
  /// Power factor: 0 to 10 in steps of 0.5.
  float jumpPower = 3.5f;
  Handle<UIText> jumpPowerText;

  static void Fields(FieldBinder& f);

  void Awake() override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerCancel(const PointerEvent& e) override;

  /// Binds the controller to a newly created fish (its root object).
  void FishChange(GameObject& fish);
  void PowerUp();
  void PowerDown();

  /// Launch speed for a drag of dragPixels at power (the capped linear rule).
  static float ForceFor(float dragPixels, float power);

 private:
  struct Aim {
    Vec3 dir;
    float distance = 0;
    float force = 0;
  };
  void PlayerJump();
  void HidePreview();
  Vec3 PointPosition(float t) const;
  void ShowPower();

  /// The aim when the press in progress began (a release without a drag reuses it).
  Aim aimAtPress_;
};
