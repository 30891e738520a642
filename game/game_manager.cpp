/*
 * Runs the game from loading to the endings. StageList holds the running stage set and
 * CurrentStage indexes it; LoadStage fills the list from the regular stages and HellStageLoad
 * swaps in the hell ones. Enabled stages report their checkpoint in nextCheckPoint, which becomes
 * currentCheckPoint on a clear and is where a new fish appears after a death. Progress and
 * counters are written to PlayerPrefs as they change.
 */
#include "game/game_manager.h"

#include <limits>

#include <fmt/format.h>

#include "engine/audio/audio_source.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/engine.h"
#include "engine/fields/field_binder.h"
#include "engine/log/log.h"
#include "engine/render/line_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/store/player_prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_text.h"
#include "game/fish_controller.h"
#include "game/op.h"
#include "game/player.h"
#include "game/sound_manager.h"
#include "game/stage_manager.h"
#include "sdk/ads/ads_manager.h"
#include "sdk/events/event_tracker.h"

void GameManager::Fields(FieldBinder& f) {
  f.Field("Fish", &GameManager::Fish);
  f.Field("oP", &GameManager::oP);
  f.Field("fishController", &GameManager::fishController);
  f.Field("player", &GameManager::player);
  f.Field("soundManager", &GameManager::soundManager);
  f.Field("StageParents", &GameManager::StageParents);
  f.Field("DefaultDeathLine", &GameManager::DefaultDeathLine);
  f.Field("WelcomeHellText", &GameManager::WelcomeHellText);
  f.Field("HellStageParents", &GameManager::HellStageParents);
  f.Field("HellDeathLine", &GameManager::HellDeathLine);
  f.Field("EndingTextList", &GameManager::EndingTextList);
  f.Field("EndingText", &GameManager::EndingText);
  f.Field("Cam", &GameManager::Cam);
  f.Field("EndingCam", &GameManager::EndingCam);
  f.Field("MainCam", &GameManager::MainCam);
  f.Field("PlayerTraceLine", &GameManager::PlayerTraceLine);
  f.Field("FishTextBox", &GameManager::FishTextBox);
  f.Field("FishText", &GameManager::FishText);
  f.Field("FishTemplate", &GameManager::FishTemplate);
}

// ---- start-up and loading ---------------------------------------------------

void GameManager::Awake() {
  Engine::Get().targetFrameRate = 60;
  // Set before loading starts, because an enabled stage's StageManager waits for inst before it
  // reports its checkpoint.
  if (!inst) inst = Handle<GameManager>(this);
  DontDestroyOnLoad(gameObject());
  Initialized();
  // The stored flag limits this report to the first launch.
  if (PlayerPrefs::GetInt("CLEAR", 0) == 0) {
    Brindlo::EventTracker::ClearStage(0, "Stage");
    PlayerPrefs::SetInt("CLEAR", 1);
  }
}

void GameManager::Initialized() {
  CurrentStage = PlayerPrefs::GetInt("STAGE", 0);
  StageEvent = PlayerPrefs::GetInt("EVENTSTAGE", 0);
  JumpCount = PlayerPrefs::GetInt("JUMPCOUNT", 0);
  DeathCount = PlayerPrefs::GetInt("DEATHCOUNT", 0);
  isHell = false;
  if (oP) oP->Initialized();
  StartRoutine("LoadStage", LoadStage());
}

// Returning null outside the list lets callers ask for CurrentStage + 1 without checking whether a
// next stage exists.
GameObject* GameManager::StageAt(int index) const {
  if (index < 0 || index >= static_cast<int>(StageList.size())) return nullptr;
  return StageList[static_cast<std::size_t>(index)].Get();
}

void GameManager::SetStageActive(int index, bool active) {
  if (GameObject* stage = StageAt(index)) stage->SetActive(active);
}

// A stored stage index is written by a clear that has just activated the
// stage after it; when the scene's stage set has shrunk since, resume at the
// last stage that still has a next one instead of indexing past the list (and
// at stage 0 for an index below the list).
void GameManager::KeepResumableStage() {
  const int count = static_cast<int>(StageList.size());
  // With 5 stages the last resumable index is 3, so a stored 4 becomes 3 and a stored -1 becomes
  // 0. With fewer than two stages it is 0.
  const int last = count >= 2 ? count - 2 : 0;
  if (CurrentStage >= 0 && CurrentStage <= last) return;
  const int resume = CurrentStage < 0 ? 0 : last;
  Debug::LogWarning(
      fmt::format("game: stored stage {} has no next stage among {}; resuming at stage {}",
                  CurrentStage, count, resume));
  CurrentStage = resume;
}

// Hides the fish, collects and hides the stages, shows the current stage and then the next, and
// finally places the fish at the checkpoint. The waits use real time, so slow motion does not
// stretch them.
Routine GameManager::LoadStage() {
  loading_ = true;
  if (Fish) Fish->SetActive(false);
  if (StageParents) {
    for (int i = 0; i < StageParents->ChildCount(); ++i) {
      GameObject& stage = StageParents->Child(i);
      // Stages are appended, so the list must be empty on entry; ResetStage clears it before
      // loading again.
      StageList.push_back(Handle<GameObject>(stage));
      stage.SetActive(false);
    }
  }
  // Needs the filled list, since it checks the stored index against the number of stages.
  KeepResumableStage();
  co_await WaitRealtime(0.3);
  SetStageActive(CurrentStage, true);
  co_await WaitRealtime(0.3);
  // The next stage is enabled after the current one so that its checkpoint is the last written to
  // nextCheckPoint, ready for the coming clear.
  SetStageActive(CurrentStage + 1, true);
  co_await WaitRealtime(0.3);
  // StageManager::Awake fills CheckPoint, so this read has to come after the stage was activated.
  if (GameObject* stage = StageAt(CurrentStage))
    if (auto* manager = stage->GetComponent<StageManager>())
      currentCheckPoint = manager->CheckPoint;
  if (Fish) {
    Fish->SetActive(true);
    Fish->transform().SetPosition(currentCheckPoint);
  }
  loading_ = false;
}

// ---- counters and look-ups --------------------------------------------------

namespace {

// A stored counter stays at the largest int instead of wrapping to negative.
int CountedUp(int count) {
  return count == std::numeric_limits<int>::max() ? count : count + 1;
}

}  // namespace

void GameManager::JumpCountUp() {
  JumpCount = CountedUp(JumpCount);
  PlayerPrefs::SetInt("JUMPCOUNT", JumpCount);
}

void GameManager::DeathCountUp() {
  DeathCount = CountedUp(DeathCount);
  PlayerPrefs::SetInt("DEATHCOUNT", DeathCount);
}

GameObject* GameManager::CurrentStageObject() const {
  return StageAt(CurrentStage);
}

GameObject* GameManager::NextStageObject() const {
  return StageAt(CurrentStage + 1);
}

// ---- stage progression ------------------------------------------------------

void GameManager::NextStage() {
  // Clearing stage 2 makes CurrentStage 3, hides stages 0 to 2 and shows stage 4. The increment
  // comes first because CheckPointSetting saves the new index.
  ++CurrentStage;
  if (!isHell) {
    StageEvent = CountedUp(StageEvent);
    PlayerPrefs::SetInt("EVENTSTAGE", StageEvent);
    Brindlo::EventTracker::ClearStage(StageEvent, "Stage");
  }
  // Must run before the following stage is activated below: that stage overwrites nextCheckPoint,
  // which still holds the checkpoint of the stage just entered.
  CheckPointSetting();
  const int count = static_cast<int>(StageList.size());
  for (int i = 0; i < CurrentStage && i < count; ++i) SetStageActive(i, false);
  // The last stage of a set is left through an ending zone; should a scene
  // clear it anyway, nothing past the list is activated.
  SetStageActive(CurrentStage + 1, true);
  if (fishController) fishController->jumpReady = true;
  Brindlo::AdsManager::ShowInterstitial();
}

void GameManager::CheckPointSetting() {
  currentCheckPoint = nextCheckPoint;
  // Hell progress is not saved, so a restart resumes at the regular stage stored last.
  if (!isHell) PlayerPrefs::SetInt("STAGE", CurrentStage);
  if (oP && Fish)
    oP->StartRoutine(oP->DequeueParticle(2, Fish->transform().position() + Vec3{0, 2, 0}));
}

// Replaces the fish with a fresh instance and repoints the camera, the input and the jump audio,
// whose handles referred to the old one. If no instance can be made, Fish and player stay empty
// and the death is not counted.
void GameManager::PlayerDeath() {
  if (Fish) Destroy(*Fish);
  GameObject* fish = FishTemplate ? Instantiate(*FishTemplate) : nullptr;
  Fish = Handle<GameObject>(fish);
  player = Handle<Player>(fish ? fish->GetComponent<Player>() : nullptr);
  if (!fish) return;
  fish->transform().SetPosition(currentCheckPoint);
  if (Cam) Cam->follow = Handle<Transform>(fish->transform());
  if (fishController) fishController->FishChange(*fish);
  if (soundManager) {
    soundManager->jumpAudio = Handle<AudioSource>(fish->GetComponent<AudioSource>());
    soundManager->DeathSound();
  }
  DeathCountUp();
  if (fishController) fishController->jumpReady = true;
  if (FishTextBox) FishTextBox->SetActive(false);
  // Restores normal speed and camera size in case the fish died during the slow-motion zoom.
  ActiveCameraZoomOut();
  Brindlo::AdsManager::ShowInterstitial();
}

// Starts the regular set over from stage 0 with both counters at zero. StageEvent is left alone,
// so its count of regular clears continues across resets.
void GameManager::ResetStage() {
  CurrentStage = 0;
  PlayerPrefs::SetInt("STAGE", 0);
  // LoadStage appends, so without this the old entries would stay in front of the reloaded stages.
  StageList.clear();
  if (player) player->PlayerReset();
  if (Fish) {
    Fish->transform().SetPosition(Vec3{0, 20, 0});
    Fish->SetActive(false);
  }
  if (fishController) fishController->jumpReady = true;
  if (player) player->isCheck = false;
  StartRoutine("LoadStage", LoadStage());
  JumpCount = 0;
  DeathCount = 0;
  PlayerPrefs::SetInt("JUMPCOUNT", 0);
  PlayerPrefs::SetInt("DEATHCOUNT", 0);
}

// ---- slow-motion zoom -------------------------------------------------------

void GameManager::ActiveCameraZoomIn() {
  StartRoutine("CameraZoomIn", CameraZoomIn());
}

void GameManager::ActiveCameraZoomOut() {
  StartRoutine("CameraZoomOut", CameraZoomOut());
}

Routine GameManager::CameraZoomIn() {
  Time::SetTimeScale(0.5f);
  // The step shrinks with the time scale: 0.01 s of game time at half speed is still 0.02 s of
  // real time, so physics keeps its real-time step rate.
  Time::SetFixedDeltaTime(0.01f);
  // CameraZoomOut sets the time scale back to 1, which also ends this loop, so the two do not pull
  // the size in opposite directions.
  while (Cam && Time::TimeScale() == 0.5f && Cam->orthographicSize > 15) {
    Cam->orthographicSize -= 10 * Time::DeltaTime();
    co_await WaitPhysicsStep();
  }
}

Routine GameManager::CameraZoomOut() {
  Time::SetTimeScale(1);
  Time::SetFixedDeltaTime(0.02f);
  // From size 15, growing by 10 per second of game time, this takes about half a second to reach
  // 20.
  while (Cam && Cam->orthographicSize < 20) {
    Cam->orthographicSize += 10 * Time::DeltaTime();
    co_await WaitPhysicsStep();
  }
}

// ---- hell mode and endings --------------------------------------------------

void GameManager::ActiveWelcomeHellText() {
  // Alpha 0 marks a text that has not begun to appear; once the fade has raised it, further calls
  // do nothing.
  if (WelcomeHellText && WelcomeHellText->color.a == 0)
    StartRoutine(ActiveAlpha(WelcomeHellText->color));
}

Routine GameManager::ActiveAlpha(Color currentColor) {
  co_await WaitRealtime(1);
  while (currentColor.a < 1) {
    // From alpha 0 the fade takes 2 s of game time. With the waits before and after, the hell
    // stages load about 4 s after the call at normal speed.
    currentColor.a += 0.5f * Time::DeltaTime();
    if (WelcomeHellText) WelcomeHellText->color = currentColor;
    co_await WaitPhysicsStep();
  }
  co_await WaitRealtime(1);
  HellStageLoad();
}

// Swaps the hell stages into StageList. CurrentStage is kept, so the same index now refers to the
// hell set, and isHell stops later clears from being saved or reported.
void GameManager::HellStageLoad() {
  if (PlayerPrefs::GetInt("ENTERHELL", 0) == 0) PlayerPrefs::SetInt("ENTERHELL", 1);
  if (DefaultDeathLine) DefaultDeathLine->SetActive(false);
  if (HellDeathLine) HellDeathLine->SetActive(true);
  isHell = true;
  StageList.clear();
  if (HellStageParents) {
    for (int i = 0; i < HellStageParents->ChildCount(); ++i) {
      GameObject& stage = HellStageParents->Child(i);
      StageList.push_back(Handle<GameObject>(stage));
      if (i != 0) stage.SetActive(false);
    }
  }
  SetStageActive(CurrentStage + 1, true);
  if (GameObject* stage = StageAt(CurrentStage))
    if (auto* manager = stage->GetComponent<StageManager>())
      currentCheckPoint = manager->CheckPoint;
}

Routine GameManager::HellEnding() {
  co_await WaitRealtime(1.5);
  Brindlo::AdsManager::HideBanner();
  if (PlayerPrefs::GetInt("NOADS", 0) == 0) PlayerPrefs::SetInt("NOADS", 1);
  // These stages are reached through StageList, so they must be hidden before ResetStage empties
  // it.
  for (int i = 1; i < static_cast<int>(StageList.size()); ++i) SetStageActive(i, false);
  ResetStage();
  if (DefaultDeathLine) DefaultDeathLine->SetActive(true);
  isHell = false;
}

Routine GameManager::EndingUI() {
  if (EndingText) EndingText->gameObject().SetActive(true);
  if (EndingTextList.empty()) EndingTextList.resize(1);
  // Built here because ResetStage, run at the end of the sequence, zeroes both counters.
  EndingTextList[0] = fmt::format("JUMP COUNT : {}\n\nDEATH COUNT : {}", JumpCount, DeathCount);
  Sequence sequence = Sequence::Create();
  EndingTextSetting(0);
  Handle<GameManager> self(this);
  if (EndingText) {
    UIText& text = *EndingText;
    // Entries 0 to 4 each fade in for 1 s, hold for 2 s and fade out for 1 s, with 1 s between
    // them: 5 x 4 + 4 = 24 s. Here next is the entry to load after the current one, so 5 means
    // none is left.
    for (int next = 1; next <= 5; ++next) {
      sequence.Append(Tween::Color(text, Color{1, 1, 1, 1}, 1));
      sequence.AppendInterval(2);
      sequence.Append(Tween::Color(text, Color{1, 1, 1, 0}, 1));
      if (next == 5) break;
      sequence.AppendInterval(1);
      // Runs while the text is transparent, so the change of wording is not seen. The handle is
      // checked because the sequence can outlast this routine and the manager.
      sequence.AppendCallback([self, next] {
        if (self) self->EndingTextSetting(next);
      });
    }
  }
  sequence.OnComplete([self] {
    if (!self) return;
    self->ResetStage();
    if (self->EndingText) self->EndingText->gameObject().SetActive(false);
  });
  co_await WaitRealtime(1);
}

void GameManager::EndingTextSetting(int index) {
  if (index < 0 || index >= static_cast<int>(EndingTextList.size())) return;
  std::string& entry = EndingTextList[static_cast<std::size_t>(index)];
  // The stored entry itself is changed, so showing it again finds no "@" left to replace.
  for (char& c : entry)
    if (c == '@') c = '\n';
  if (EndingText) EndingText->text = entry;
}
