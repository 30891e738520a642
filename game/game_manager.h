#pragma once
// The game's flow controller: one per game scene, reached by every other
// game component through GameManager::inst. It owns the run through the
// stages (current stage, checkpoints, hell mode, the jump and death counters),
// the persisted progress and the references to the fish, the input, the
// particle pool, the sound player, the cameras and the texts.
//
// Persisted integer keys (absent keys read as 0, every change written at once):
//   "STAGE"       regular stage to resume at     "EVENTSTAGE"  regular clears ever
//   "JUMPCOUNT"   flings since the last reset     "DEATHCOUNT"  deaths since the last reset
//   "CLEAR"       first-launch report made        "ENTERHELL"   hell stages entered once
//   "NOADS"       hell ending reached once
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/resources/template.h"

class CameraBrain;
class FieldBinder;
class FishController;
class LineRenderer;
class OP;
class Player;
class SoundManager;
class TextMesh;
class UIText;
class VirtualCamera;

class GameManager : public Component {
 public:
  /// The controller that all other game components use (empty before the
  /// first one wakes and after it is destroyed).
  static inline Handle<GameManager> inst;

  Handle<GameObject> Fish;
  Handle<OP> oP;
  Handle<FishController> fishController;
  Handle<Player> player;
  Handle<SoundManager> soundManager;
  /// The running stage set, regular or hell; index = child position.
  std::vector<Handle<GameObject>> StageList;
  Handle<GameObject> StageParents;
  Handle<GameObject> DefaultDeathLine;
  int CurrentStage = 0;
  int StageEvent = 0;
  Vec3 currentCheckPoint;
  Vec3 nextCheckPoint;
  Handle<TextMesh> WelcomeHellText;
  Handle<GameObject> HellStageParents;
  Handle<GameObject> HellDeathLine;
  bool isHell = false;
  /// Entry 0 is the counts text of the ending; entries 1 to 4 come from the
  /// scene, "@" marking line breaks.
  std::vector<std::string> EndingTextList;
  Handle<UIText> EndingText;
  int JumpCount = 0;
  int DeathCount = 0;
  Handle<VirtualCamera> Cam;
  Handle<VirtualCamera> EndingCam;
  Handle<CameraBrain> MainCam;
  Handle<LineRenderer> PlayerTraceLine;
  Handle<GameObject> FishTextBox;
  Handle<TextMesh> FishText;
  std::shared_ptr<Template> FishTemplate;

  static void Fields(FieldBinder& f);

  void Awake() override;

  // Counters and look-ups
  void JumpCountUp();
  void DeathCountUp();
  /// The stage the fish stands on, or null outside the list.
  GameObject* CurrentStageObject() const;
  /// The stage after the current one, or null when none follows.
  GameObject* NextStageObject() const;

  // Stage progression
  void NextStage();
  void CheckPointSetting();
  void PlayerDeath();
  void ResetStage();

  // Slow-motion zoom
  void ActiveCameraZoomIn();
  void ActiveCameraZoomOut();

  // Hell mode and endings
  void ActiveWelcomeHellText();
  void HellStageLoad();
  /// Hosted by the fish's Player, so that it ends with that fish.
  Routine HellEnding();
  /// Hosted by the fish's Player.
  Routine EndingUI();

  /// True while "LoadStage" is running (the fish is hidden).
  bool IsLoading() const { return loading_; }

 private:
  void Initialized();
  Routine LoadStage();
  Routine CameraZoomIn();
  Routine CameraZoomOut();
  Routine ActiveAlpha(Color currentColor);
  void EndingTextSetting(int index);
  GameObject* StageAt(int index) const;
  void SetStageActive(int index, bool active);
  void KeepResumableStage();

  bool loading_ = false;
};
