/*
 * Turns a press, drag and release into a launch of the fish. A press stores the anchor and a copy
 * of the current aim, drags recompute the aim and redraw the arc, and a release applies it through
 * PlayerJump. isTouch ties drags and releases to an accepted press. FishChange must rebind the
 * handles when the fish is replaced.
 */
#include "game/fish_controller.h"

#include <fmt/format.h>

#include "engine/fields/field_binder.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/ui_text.h"
#include "game/game_manager.h"
#include "game/game_random.h"
#include "game/player.h"
#include "game/sound_manager.h"
#include "sdk/events/event_tracker.h"

void FishController::Fields(FieldBinder& f) {
  f.Field("playerRig", &FishController::playerRig);
  f.Field("boneRigList", &FishController::boneRigList);
  f.Field("inputLine", &FishController::inputLine);
  f.Field("jumpParticle", &FishController::jumpParticle);
  f.Field("jumpPowerText", &FishController::jumpPowerText);
}

// Both branches meet at 250 pixels, where 250 x 0.02 is the factor 5. At power 3.5 a drag of 100
// gives 7 and a drag of 300 gives 17.5.
float FishController::ForceFor(float dragPixels, float power) {
  if (dragPixels > 250) return power * 5;
  return (dragPixels * power) * 0.02f;
}

void FishController::Awake() {
  jumpPower = 3.5f;
  jumpReady = true;
  ShowPower();
  jumpParticleAngles = Vec3{90, 0, 0};
  isTouch = false;
}

void FishController::OnPointerDown(const PointerEvent& e) {
  if (!jumpReady) return;
  isTouch = true;
  startpos = Vec3{e.position.x, e.position.y, 0};
  // Saved before a drag can change it, because OnPointerCancel restores these values.
  aimAtPress_ = {targetDir, targetDis, force};
  if (inputLine) {
    inputLine->SetPositionCount(kPreviewPoints);
    inputLine->gameObject().SetActive(true);
  }
}

void FishController::OnDrag(const PointerEvent& e) {
  if (!jumpReady || !isTouch) return;
  const Vec3 d = startpos - Vec3{e.position.x, e.position.y, 0};
  const float length = d.Length();
  // A drag back onto the anchor has no direction; the zero vector avoids dividing by zero.
  targetDir = length > 0.00001f ? d / length : Vec3{};
  targetDis = length;
  force = ForceFor(targetDis, jumpPower);
  if (!inputLine || !playerRig) return;
  inputLine->SetPosition(0, playerRig->transform().position());
  // Point 0 is the fish; the others sample the flight in 0.1 s steps, up to 2.9 s for point 29.
  for (int i = 1; i < kPreviewPoints; ++i)
    inputLine->SetPosition(i, PointPosition(static_cast<float>(i) * 0.1f));
}

void FishController::OnPointerUp(const PointerEvent&) {
  if (!jumpReady || !isTouch) return;
  HidePreview();
  if (jumpParticle) {
    jumpParticle->SetActive(false);
    if (playerRig) jumpParticle->transform().SetPosition(playerRig->transform().position());
    jumpParticle->transform().SetEulerAngles(jumpParticleAngles);
    jumpParticle->SetActive(true);
  }
  PlayerJump();
  GameManager* gm = GameManager::inst.Get();
  if (gm && gm->player) gm->player->ActiveTraceLine();
  if (gm && !gm->isHell) Brindlo::EventTracker::TryStage(gm->StageEvent, "Stage");
  isTouch = false;
  // A drag of 100 pixels or less leaves the fish ready to aim again at once. After a longer one
  // jumpReady must be set again, as GameManager does on a stage clear, death or reset.
  if (targetDis > 100) jumpReady = false;
  if (!gm || !gm->soundManager) return;
  // 17.5 is the capped speed at the starting power, 3.5 x 5. These values are exact in binary, so
  // the equality test holds.
  if (force == 17.5f)
    gm->soundManager->ReactionJumpSound();
  else
    gm->soundManager->DefaultJumpSound();
}

void FishController::OnPointerCancel(const PointerEvent&) {
  if (!isTouch) return;
  isTouch = false;
  HidePreview();
  targetDir = aimAtPress_.dir;
  targetDis = aimAtPress_.distance;
  force = aimAtPress_.force;
}

void FishController::HidePreview() {
  if (!inputLine) return;
  inputLine->SetPositionCount(0);
  inputLine->gameObject().SetActive(false);
}

void FishController::PlayerJump() {
  for (auto& body : boneRigList)
    if (body) body->AddForce(targetDir * force, ForceMode::VelocityChange);
  if (!boneRigList.empty() && boneRigList.front()) {
    RigidBody& first = *boneRigList.front();
    const int r = GameRandom::Range(-50, 50);
    first.SetAngularVelocity(first.angularVelocity() + static_cast<float>(r));
  }
  if (GameManager::inst) GameManager::inst->JumpCountUp();
}

// Evaluates p + v*t + g*t*t/2. It needs playerRig, which OnDrag checks first.
Vec3 FishController::PointPosition(float t) const {
  const Vec3 p = playerRig->transform().position();
  const Vec3 g = Physics::Gravity();
  return p + (targetDir * force) * t + (g * 0.5f) * (t * t);
}

void FishController::PowerUp() {
  if (jumpPower >= 10) return;
  jumpPower += 0.5f;
  ShowPower();
}

void FishController::PowerDown() {
  if (jumpPower <= 0) return;
  jumpPower -= 0.5f;
  ShowPower();
}

void FishController::ShowPower() {
  if (jumpPowerText) jumpPowerText->text = fmt::format("{}", jumpPower);
}

void FishController::FishChange(GameObject& fish) {
  playerRig = Handle<RigidBody>(fish.GetComponent<RigidBody>());
  boneRigList.clear();
  // The root goes in first because PlayerJump spins the front entry. Up to four children follow,
  // and clearing the list drops the previous fish's bodies.
  boneRigList.push_back(playerRig);
  for (int i = 0; i < 4 && i < fish.ChildCount(); ++i)
    boneRigList.push_back(Handle<RigidBody>(fish.Child(i).GetComponent<RigidBody>()));
  jumpParticle = fish.ChildCount() > 6 ? Handle<GameObject>(&fish.Child(6)) : Handle<GameObject>();
}
