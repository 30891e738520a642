/*
 * Turns physics contacts into immediate effects or into routines that wait on physics steps or
 * real time. A landing starts Success, which lets the body come to rest and then chooses between
 * the hell ending, the ending and the next stage. isCheck marks that check as running, while isEnd
 * and isHellEnd are set by zones and take effect when it completes. Success and TraceLine are
 * started under names so that Death can stop them.
 */
#include "game/player.h"

#include <cmath>

#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/time.h"
#include "engine/fields/field_binder.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/line_renderer.h"
#include "engine/render/skinned_mesh.h"
#include "engine/render/text_mesh.h"
#include "engine/tween/tween.h"
#include "game/fish_controller.h"
#include "game/fish_text.h"
#include "game/game_manager.h"
#include "game/sound_manager.h"
#include "platform/haptics/haptics.h"

namespace {

GameManager* Controller() {
  return GameManager::inst.Get();
}

SoundManager* Sounds() {
  GameManager* gm = Controller();
  return gm ? gm->soundManager.Get() : nullptr;
}

void SetColor(const std::shared_ptr<Material>& m, Color c) {
  if (m) m->color = c;
}

// Sign texts mark a line break with '@': "a@b" is shown as two lines.
std::string WithLineBreaks(std::string text) {
  for (char& c : text)
    if (c == '@') c = '\n';
  return text;
}

}  // namespace

void Player::Fields(FieldBinder& f) {
  f.Field("rig", &Player::rig);
  f.Field("ObjectMaterial", &Player::ObjectMaterial);
  f.Field("WallMaterial", &Player::WallMaterial);
  f.Field("EndingPlayerMaterial", &Player::EndingPlayerMaterial);
  f.Field("PlayerMaterial", &Player::PlayerMaterial);
  f.Field("playerSkin", &Player::playerSkin);
}

void Player::Start() {
  SetColor(ObjectMaterial, kObjectGrey);
  SetColor(WallMaterial, kWallWhite);
}

void Player::OnTriggerEnter(const ContactInfo& other) {
  if (!other.collider) return;
  GameObject& zone = *other.collider;
  const std::string& tag = zone.tag;
  if (tag == "DEATH") Death();
  if (tag == "CANDY") {
    if (SoundManager* s = Sounds()) s->CandySound();
    Destroy(zone);
    Haptic();
  }
  if (tag == "FISHING") StartRoutine(Fishing(Handle<GameObject>(zone)));
  if (tag == "SLOW")
    if (GameManager* gm = Controller()) gm->ActiveCameraZoomIn();
  if (tag == "TEXT") {
    if (auto* sign = zone.GetComponent<FishText>())
      StartRoutine(Text(sign->fishText, sign->FontSize));
    // Switched off after its first touch, so entering the same spot again does not restart the
    // text while the sign is inactive.
    zone.SetActive(false);
  }
  if (tag == "TONGS")
    if (rig) rig->SetVelocity(Vec3{});
  // Only a flag: the ending waits until a success check has seen the fish rest.
  if (tag == "END") isEnd = true;
  if (tag == "HELLEND") isHellEnd = true;
}

void Player::OnTriggerExit(const ContactInfo& other) {
  if (!other.collider || !other.collider->CompareTag("SLOW")) return;
  if (GameManager* gm = Controller()) gm->ActiveCameraZoomOut();
}

void Player::ApplyReadiness(const GameObject& o) {
  GameManager* gm = Controller();
  if (!gm || !gm->fishController) return;
  // With no stage after the current one, every object counts as another one.
  if (&o != gm->NextStageObject() || o.CompareTag("NEXT")) gm->fishController->jumpReady = true;
}

bool Player::IsGoalSurface(const GameObject& o) {
  if (!o.CompareTag("NEXT")) return false;
  // A goal pad belongs to the stage it leads to. Once that stage is current,
  // touching its pad again (a bounce after the clear) is not a landing on
  // the stage after it: counting it would clear a stage the fish never
  // reached and hide the pad under it.
  GameManager* gm = Controller();
  // Without a controller this is null, no ancestor matches it, and a "NEXT" surface counts as a
  // goal.
  const GameObject* current = gm ? gm->CurrentStageObject() : nullptr;
  // Starts at the object itself and climbs through its parents, so a pad nested at any depth in
  // the current stage is rejected.
  for (const GameObject* up = &o; up; up = up->parent())
    if (up == current) return false;
  return true;
}

void Player::OnCollisionEnter(const ContactInfo& other) {
  // Comes before the null test, so a contact without a game object ends the sampling too.
  StopRoutines("TraceLine");
  if (!other.gameObject) return;
  GameObject& o = *other.gameObject;
  ApplyReadiness(o);
  GameManager* gm = Controller();
  const bool landedOnNext = gm && &o == gm->NextStageObject();
  if ((!isCheck && landedOnNext) || IsGoalSurface(o)) {
    if (SoundManager* s = Sounds()) s->EffectSoundPitchReset();
    StartRoutine("Success", Success());
  }
}

void Player::ActiveSuccess() {
  if (isCheck) return;
  isCheck = true;
  StartRoutine("Success", Success());
}

Routine Player::Success() {
  isCheck = true;
  float count = 3.0f;
  co_await WaitRealtime(0.5);
  while (rig) {
    const Vec3 v = rig->velocity();
    if (!(std::fabs(v.x) + std::fabs(v.y) > 0.01f && count > 0)) break;
    count -= Time::DeltaTime();
    co_await WaitPhysicsStep();
  }
  if (rig) rig->SetVelocity(Vec3{});
  // A check whose flag was cleared during the waits must not advance the stage.
  if (!isCheck) co_return;
  GameManager* gm = Controller();
  // Tested first, so the hell ending wins when both flags are set. Both ending branches leave
  // isCheck true, which keeps ActiveSuccess from starting another check.
  if (isHellEnd) {
    if (gm) StartRoutine(gm->HellEnding());
    isHellEnd = false;
    co_return;
  }
  if (isEnd) {
    StartRoutine("Ending", Ending());
    co_return;
  }
  if (gm) gm->NextStage();
  isCheck = false;
  Haptic();
}

// Runs in steps of real time: the line is emptied and the blend time raised at once, the skin, the
// UI and the colour fades follow after 1 s, and the ending camera is activated 2 s later, when the
// long blend time is already in place.
Routine Player::Ending() {
  GameManager* gm = Controller();
  if (!gm) co_return;
  if (gm->PlayerTraceLine) gm->PlayerTraceLine->SetPositionCount(0);
  if (gm->MainCam) gm->MainCam->defaultBlendTime = 20;
  co_await WaitRealtime(1);
  // Looked up again after each wait, because the controller may be gone by then.
  gm = Controller();
  if (!gm) co_return;
  if (playerSkin) playerSkin->material = EndingPlayerMaterial;
  StartRoutine(gm->EndingUI());
  if (ObjectMaterial) Tween::Color(ObjectMaterial, kEndingObjectBlack, 5);
  if (WallMaterial) Tween::Color(WallMaterial, kEndingWallGrey, 5);
  co_await WaitRealtime(2);
  gm = Controller();
  if (gm && gm->EndingCam) gm->EndingCam->gameObject().SetActive(true);
}

// Stops a running check before the manager is told, so a landing just before death cannot advance
// the stage afterwards. The stopped Success can no longer clear isCheck, so it is done here; left
// true, it would make ActiveSuccess ignore the next landing.
void Player::Death() {
  StopRoutines("Success");
  StopRoutines("TraceLine");
  isCheck = false;
  Haptic();
  if (GameManager* gm = Controller()) gm->PlayerDeath();
}

// Pulls the body by at most 1 unit per physics step to a point 0.5 left of and 0.5 below the zone:
// from 2.5 units away it arrives in the third step. The goal is read anew each step, so a moving
// zone is followed. If the zone or the body disappears, only the pull stops; Death still comes
// when the countdown ends.
Routine Player::Fishing(Handle<GameObject> target) {
  if (SoundManager* s = Sounds()) s->ActiveFishingSound();
  if (rig) rig->SetVelocity(Vec3{});
  const Vec3 offset{0.5f, 0.5f, 0};
  float count = 1.2f;
  for (;;) {
    co_await WaitPhysicsStep();
    count -= Time::DeltaTime();
    if (target && rig) {
      const Vec3 goal = target->transform().position() - offset;
      rig->SetPosition(Vec3::MoveTowards(rig->position(), goal, 1.0f));
    }
    if (count > 0) continue;
    Death();
    co_return;
  }
}

void Player::Haptic() {
  Haptics::LightImpact();
}

void Player::PlayerReset() {
  SetColor(ObjectMaterial, kObjectGrey);
  SetColor(WallMaterial, kWallWhite);
  if (playerSkin) playerSkin->material = PlayerMaterial;
  GameManager* gm = Controller();
  if (gm && gm->EndingCam) gm->EndingCam->gameObject().SetActive(false);
  if (gm && gm->MainCam) gm->MainCam->defaultBlendTime = 0.5f;
  // Ending leaves this set; without the reset the next completed check would play the ending
  // again.
  isEnd = false;
}

void Player::ActiveTraceLine() {
  GameManager* gm = Controller();
  if (gm && gm->PlayerTraceLine) gm->PlayerTraceLine->SetPositionCount(0);
  // Set before the start, because TraceLine tests it first and would otherwise end at once.
  isTrace = true;
  StartRoutine("TraceLine", TraceLine());
}

Routine Player::TraceLine() {
  while (isTrace) {
    GameManager* gm = Controller();
    if (gm && gm->PlayerTraceLine) {
      LineRenderer& line = *gm->PlayerTraceLine;
      // Adds one point and fills the newest index: a line of 4 points grows to 5 and index 4 is
      // written.
      line.SetPositionCount(line.positionCount() + 1);
      line.SetPosition(line.positionCount() - 1, transform().position());
    }
    co_await WaitRealtime(0.1);
  }
}

// Pops the box up, keeps it 4 units right of and above the body while the countdown from 3 runs,
// then shrinks it and deactivates it when the tween ends. The text is taken by value because the
// routine outlives its caller's string. The callbacks capture a handle, so they can tell whether
// the box still exists.
Routine Player::Text(std::string text, int fontSize) {
  GameManager* gm = Controller();
  if (!gm || !gm->FishTextBox) co_return;
  Handle<GameObject> box = gm->FishTextBox;
  box->transform().SetLocalScale(Vec3{});
  if (gm->FishText) {
    gm->FishText->text = WithLineBreaks(std::move(text));
    gm->FishText->fontSize = fontSize;
  }
  box->SetActive(true);
  Tween::Scale(box->transform(), 1.1f, 0.2f).OnComplete([box] {
    if (box) Tween::Scale(box->transform(), 1.0f, 0.1f);
  });
  float count = 3;
  do {
    count -= Time::DeltaTime();
    if (box) box->transform().SetPosition(transform().position() + Vec3{4, 4, 0});
    co_await WaitPhysicsStep();
  } while (count > 0);
  if (!box) co_return;
  Tween::Scale(box->transform(), 0.0f, 0.2f).OnComplete([box] {
    if (box) box->SetActive(false);
  });
}
