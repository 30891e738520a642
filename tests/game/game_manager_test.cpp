/*
 * Checks the game manager's life cycle in a GameWorld: staged loading, stored progress, clearing a
 * stage, death, reset and the ending. Values put into PlayerPrefs before the world is made act as
 * the save of an earlier run, because the manager reads them on start-up. Tests then load the
 * world, call one manager method and compare the active stages, checkpoints, counters and stored
 * keys. Loading is timed in frames of 1/60 s, so several tests stop just before and just after a
 * step.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/audio/audio_source.h"
#include "engine/camera/virtual_camera.h"
#include "engine/ui/ui_text.h"
#include "game/op.h"
#include "game/sound_manager.h"
#include "platform/attribution/attribution_sdk.h"
#include "sdk/core/solvany_settings.h"
#include "tests/game/game_world.h"

using game_test::FindObjectJson;
using game_test::GameWorld;

namespace {

// Indices come out in ascending order, so results can be compared with a plain list. Only the
// stage's own flag is read, not that of its parents.
std::vector<int> ActiveStages(const GameWorld& w) {
  std::vector<int> out;
  for (int i = 0; i < w.stageCount(); ++i)
    if (w.stage(i).activeSelf()) out.push_back(i);
  return out;
}

// Logged once for each interstitial request. The tests that count it set the log level to Info and
// clear the log just before the call under test.
constexpr const char* kInterstitialLine = "ShowInterstitial is called";

TEST(GameManagerStartUp, FirstLaunchLoadsStageZeroThenOneThenPlacesTheFish) {
  GameWorld w;
  GameManager& gm = w.gm();
  EXPECT_EQ(gm.CurrentStage, 0);
  EXPECT_EQ(gm.StageEvent, 0);
  EXPECT_EQ(gm.JumpCount, 0);
  EXPECT_EQ(gm.DeathCount, 0);
  EXPECT_FALSE(w.fish().activeSelf());
  // The first launch is marked as soon as the manager starts, before any stage is loaded.
  EXPECT_EQ(PlayerPrefs::GetInt("CLEAR"), 1);

  // Frames of 1/60 s: 0.3 s of real time is frame 18.
  w.Frames(17);
  EXPECT_TRUE(ActiveStages(w).empty());
  w.Frames(1);
  EXPECT_EQ(ActiveStages(w), (std::vector<int>{0}));
  w.Frames(17);
  EXPECT_EQ(ActiveStages(w), (std::vector<int>{0}));
  // Loading takes three waits of 0.3 s: current stage at frame 18, next stage at frame 36, fish at
  // frame 54.
  w.Frames(1);
  EXPECT_EQ(ActiveStages(w), (std::vector<int>{0, 1}));
  w.Frames(17);
  EXPECT_FALSE(w.fish().activeSelf());
  w.Frames(1);
  EXPECT_TRUE(w.fish().activeSelf());
  EXPECT_EQ(gm.currentCheckPoint, w.checkPoint(0));
  EXPECT_EQ(gm.nextCheckPoint, w.checkPoint(1));
  EXPECT_NEAR(w.fish().transform().position().x, w.checkPoint(0).x, 1e-4);
}

TEST(GameManagerStartUp, SecondLaunchKeepsTheFirstLaunchMark) {
  PlayerPrefs::SetInt("CLEAR", 1);
  PlayerPrefs::SetInt("JUMPCOUNT", 12);
  PlayerPrefs::SetInt("DEATHCOUNT", 3);
  PlayerPrefs::SetInt("EVENTSTAGE", 40);
  GameWorld w;
  EXPECT_EQ(PlayerPrefs::GetInt("CLEAR"), 1);
  EXPECT_EQ(w.gm().JumpCount, 12);
  EXPECT_EQ(w.gm().DeathCount, 3);
  EXPECT_EQ(w.gm().StageEvent, 40);
}

TEST(GameManagerStartUp, LaunchAtStageFiveActivatesOnlyFiveAndSix) {
  PlayerPrefs::SetInt("STAGE", 5);
  // Stages 2, 5 and 9 are active as authored; loading switches them off, so
  // stage 5 too pops in from zero when it is activated again.
  GameWorld w([](nlohmann::json& scene) {
    for (const char* name : {"Stage2", "Stage5", "Stage9"})
      (*FindObjectJson(scene, {"Stages", name}))["active"] = true;
  });
  EXPECT_TRUE(ActiveStages(w).empty());
  w.Frames(18);
  EXPECT_EQ(ActiveStages(w), (std::vector<int>{5}));
  // One frame into the pop-in the stage is still near zero size; after loading it has the scale
  // kept by its StageManager.
  EXPECT_LT(w.stage(5).transform().localScale().x, 0.2f);
  w.Load();
  EXPECT_EQ(ActiveStages(w), (std::vector<int>{5, 6}));
  EXPECT_EQ(w.stage(5).transform().localScale(), w.stage(5).GetComponent<StageManager>()->scale);
  EXPECT_EQ(w.gm().currentCheckPoint, w.checkPoint(5));
  EXPECT_NEAR(w.fish().transform().position().x, w.checkPoint(5).x, 1e-4);
  EXPECT_NEAR(w.fish().transform().position().y, w.checkPoint(5).y, 1e-4);
}

TEST(GameManagerStartUp, LoadingTakesRealTimeWhateverTheTimeScale) {
  GameWorld w;
  Time::SetTimeScale(0.5f);
  // 54 frames are 0.9 s of real time. Were loading tied to game time, half speed would put the
  // fish at frame 108.
  w.Frames(53);
  EXPECT_FALSE(w.fish().activeSelf());
  w.Frames(1);
  EXPECT_TRUE(w.fish().activeSelf());
}

// A stored stage that leaves no next stage (the stage set shrank since it
// was written) resumes at the last stage that has one, with a warning.
TEST(GameManagerStartUp, StoredStageWithoutNextStageResumesAtTheLastPlayableOne) {
  // warns tells whether the stored value has to be corrected, which is when the log names the
  // missing next stage.
  struct Case {
    int stored;
    bool warns;
  };
  const int count = game_test::RegularStageCount();
  // The last playable stage is count - 2, which is accepted as it is. count - 1 and 99 fall back
  // to it, and -3 is raised to 0; these three warn.
  for (Case c : {Case{-3, true}, Case{0, false}, Case{count - 2, false}, Case{count - 1, true},
                 Case{99, true}}) {
    SCOPED_TRACE(c.stored);
    PlayerPrefs::SetInt("STAGE", c.stored);
    GameWorld w;
    const int last = w.stageCount() - 2;
    w.Load();
    EXPECT_EQ(w.gm().CurrentStage, std::clamp(c.stored, 0, last));
    EXPECT_EQ(ActiveStages(w), (std::vector<int>{w.gm().CurrentStage, w.gm().CurrentStage + 1}));
    EXPECT_EQ(w.log.HasSubstring("has no next stage"), c.warns);
    EXPECT_NE(w.gm().NextStageObject(), nullptr);
  }
}

// A second controller does not take over inst, but still reads the store
// and loads.
TEST(GameManagerStartUp, ASecondControllerLeavesTheFirstInPlace) {
  GameWorld w;
  GameManager& first = w.gm();
  // Written after the first manager has started, so only the second one can pick up the 7.
  PlayerPrefs::SetInt("JUMPCOUNT", 7);
  GameObject& other = GameObject::Create("OtherGameManager");
  auto& second = other.AddComponent<GameManager>();
  EXPECT_EQ(GameManager::inst.Get(), &first);
  EXPECT_EQ(second.JumpCount, 7);
  // The one running routine is the second manager's own loading.
  EXPECT_EQ(second.RunningRoutineCount(), 1);
  w.Load();
}

TEST(GameManagerCounters, EachChangeIsWrittenAtOnce) {
  GameWorld w;
  for (int i = 0; i < 3; ++i) w.gm().JumpCountUp();
  // The store is read back with no save call in between.
  EXPECT_EQ(PlayerPrefs::GetInt("JUMPCOUNT"), 3);
  w.gm().DeathCountUp();
  EXPECT_EQ(PlayerPrefs::GetInt("DEATHCOUNT"), 1);
}

TEST(GameManagerCounters, StoredCountersStayAtTheLargestInt) {
  // One more than this would overflow a signed int, which is undefined behaviour, so each counter
  // must stop here, in memory as well as in the store.
  constexpr int kMax = std::numeric_limits<int>::max();
  PlayerPrefs::SetInt("JUMPCOUNT", kMax);
  PlayerPrefs::SetInt("DEATHCOUNT", kMax);
  PlayerPrefs::SetInt("EVENTSTAGE", kMax);
  GameWorld w;
  w.Load();
  w.gm().JumpCountUp();
  w.gm().DeathCountUp();
  w.gm().NextStage();
  for (const char* key : {"JUMPCOUNT", "DEATHCOUNT", "EVENTSTAGE"})
    EXPECT_EQ(PlayerPrefs::GetInt(key), kMax) << key;
  EXPECT_EQ(w.gm().StageEvent, kMax);
}

// Counts over all records held by the SDK, so callers compare the count before and after a step
// instead of expecting an absolute number.
int AttributionEvents(const std::string& name) {
  int n = 0;
  for (const AttributionRecord& r : AttributionSdk::Records())
    if (r.kind == AttributionRecordKind::Event && r.name == name) ++n;
  return n;
}

// Clearing stage 3, in regular and in hell mode.
TEST(GameManagerNextStage, ClearMovesTheStageSetTheCheckpointAndTheProgress) {
  for (bool hell : {false, true}) {
    SCOPED_TRACE(hell ? "hell" : "regular");
    // The regular pass writes its progress to the store, so the hell pass must start from an empty
    // one.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("STAGE", 3);
    PlayerPrefs::SetInt("EVENTSTAGE", 19);
    Brindlo::SolvanySettings::SetLogLevel(Brindlo::LogLevel::Info);
    GameWorld w;
    w.Load();
    GameManager& gm = w.gm();
    gm.isHell = hell;  // the stage list stays the regular one: only the mode differs
    // Taken before the clear, because the burst is expected above the place where the fish was at
    // that moment.
    const Vec3 fishAt = w.fish().transform().position();
    const int idleBursts = static_cast<int>(gm.oP->ParticleQueue[2].size());
    w.log.Clear();
    const int milestones = AttributionEvents("Stage_20");
    gm.NextStage();
    EXPECT_EQ(gm.CurrentStage, 4);
    // Hell mode moves on to the next stage in memory but leaves both the event count and the
    // stored stage as they were.
    EXPECT_EQ(gm.StageEvent, hell ? 19 : 20);
    EXPECT_EQ(PlayerPrefs::GetInt("EVENTSTAGE"), hell ? 19 : 20);
    // The clear is reported with the new count (its milestone is sent at once).
    EXPECT_EQ(AttributionEvents("Stage_20"), milestones + (hell ? 0 : 1));
    EXPECT_EQ(PlayerPrefs::GetInt("STAGE"), hell ? 3 : 4);
    EXPECT_EQ(ActiveStages(w), (std::vector<int>{4, 5}));
    EXPECT_EQ(gm.currentCheckPoint, w.checkPoint(4));
    EXPECT_EQ(gm.nextCheckPoint, w.checkPoint(5));
    EXPECT_TRUE(w.controller().jumpReady);
    // The burst is taken from the pool of idle particles, so one fewer is waiting.
    EXPECT_EQ(static_cast<int>(gm.oP->ParticleQueue[2].size()), idleBursts - 1);
    bool burstAboveFish = false;
    // Idle copies hang under the same parent; only an active Particle2 two units above the fish is
    // the burst.
    for (int i = 0; i < gm.oP->OpParents->ChildCount(); ++i) {
      GameObject& copy = gm.oP->OpParents->Child(i);
      if (copy.activeSelf() && copy.name == "Particle2")
        burstAboveFish =
            Vec3::Distance(copy.transform().position(), fishAt + Vec3{0, 2, 0}) < 1e-3f;
    }
    EXPECT_TRUE(burstAboveFish);
    EXPECT_EQ(w.log.Count(kInterstitialLine), 1);
  }
}

// The last stage of a set is left through an ending zone; should a scene
// let NextStage run there, nothing past the list is activated.
TEST(GameManagerNextStage, NoStageAfterTheNewOneActivatesNothingBeyondTheList) {
  // The last stage that still has a next one, so a single clear lands on the end of the list.
  PlayerPrefs::SetInt("STAGE", game_test::RegularStageCount() - 2);
  GameWorld w;
  w.Load();
  GameManager& gm = w.gm();
  const int last = w.stageCount() - 1;
  ASSERT_EQ(gm.CurrentStage, last - 1);
  gm.NextStage();
  EXPECT_EQ(gm.CurrentStage, last);
  EXPECT_EQ(ActiveStages(w), (std::vector<int>{last}));
  EXPECT_EQ(gm.NextStageObject(), nullptr);
  EXPECT_EQ(gm.currentCheckPoint, w.checkPoint(last));
  // A few frames are run to show that the game goes on with no next stage.
  w.Frames(5);
}

TEST(GameManagerDeath, DeathOnStageFourRespawnsAtItsCheckpoint) {
  PlayerPrefs::SetInt("STAGE", 4);
  Brindlo::SolvanySettings::SetLogLevel(Brindlo::LogLevel::Info);
  GameWorld w;
  w.Load();
  GameManager& gm = w.gm();
  // Kept as a raw pointer, since gm.Fish refers to the replacement after the death.
  GameObject* oldFish = &w.fish();
  gm.FishTextBox->SetActive(true);
  // Slow motion and the open text box give the death something to undo; both are checked below.
  gm.ActiveCameraZoomIn();
  w.Frames(3);
  ASSERT_EQ(Time::TimeScale(), 0.5f);
  w.log.Clear();

  gm.PlayerDeath();
  // The old fish is already inactive when the call returns, though it may be looked at until the
  // next frame runs.
  EXPECT_FALSE(oldFish->activeInHierarchy());
  ASSERT_TRUE(gm.Fish);
  EXPECT_NE(gm.Fish.Get(), oldFish);
  EXPECT_EQ(gm.player.Get(), gm.Fish->GetComponent<Player>());
  EXPECT_NEAR(Vec3::Distance(gm.Fish->transform().position(), w.checkPoint(4)), 0, 1e-4);
  // Everything that pointed at the old fish must now point at the new one: the camera, the
  // controller's bodies and particle, and the jump sound source.
  EXPECT_EQ(gm.Cam->follow.Get(), &gm.Fish->transform());
  EXPECT_EQ(w.controller().playerRig.Get(), gm.Fish->GetComponent<RigidBody>());
  ASSERT_EQ(w.controller().boneRigList.size(), 5u);
  EXPECT_EQ(w.controller().boneRigList[4].Get(), gm.Fish->Child(3).GetComponent<RigidBody>());
  EXPECT_EQ(w.controller().jumpParticle.Get(), &gm.Fish->Child(6));
  EXPECT_EQ(gm.soundManager->jumpAudio.Get(), gm.Fish->GetComponent<AudioSource>());
  EXPECT_EQ(gm.DeathCount, 1);
  EXPECT_EQ(PlayerPrefs::GetInt("DEATHCOUNT"), 1);
  EXPECT_TRUE(w.controller().jumpReady);
  EXPECT_FALSE(gm.FishTextBox->activeSelf());
  EXPECT_EQ(Time::TimeScale(), 1.0f);
  EXPECT_EQ(Time::FixedDeltaTime(), 0.02f);
  EXPECT_EQ(w.log.Count(kInterstitialLine), 1);
  EXPECT_EQ(ActiveStages(w), (std::vector<int>{4, 5}));
  EXPECT_EQ(gm.currentCheckPoint, w.checkPoint(4));

  // A second death right after the first.
  gm.PlayerDeath();
  // No frame ran between the two deaths. This one lets the replaced fish leave the scene before
  // the players are counted.
  w.Frames(1);
  EXPECT_EQ(gm.DeathCount, 2);
  EXPECT_EQ(w.log.Count(kInterstitialLine), 2);
  int fishes = 0;
  // A fish is recognised by its Player component among the scene's root objects.
  for (int i = 0; i < w.session.scene()->RootCount(); ++i)
    if (w.session.scene()->Root(i).GetComponent<Player>()) ++fishes;
  EXPECT_EQ(fishes, 1);
}

TEST(GameManagerReset, ResetGoesBackToStageZeroAndClearsTheCounters) {
  PlayerPrefs::SetInt("STAGE", 6);
  PlayerPrefs::SetInt("EVENTSTAGE", 33);
  PlayerPrefs::SetInt("JUMPCOUNT", 57);
  PlayerPrefs::SetInt("DEATHCOUNT", 12);
  GameWorld w;
  w.Load();
  GameManager& gm = w.gm();
  // These flags are set to the opposite of a fresh start, so the checks below fail unless the
  // reset changes them.
  w.player().isCheck = true;
  w.player().isEnd = true;
  w.controller().jumpReady = false;
  gm.ResetStage();
  EXPECT_EQ(gm.CurrentStage, 0);
  EXPECT_EQ(PlayerPrefs::GetInt("STAGE"), 0);
  EXPECT_EQ(gm.JumpCount, 0);
  EXPECT_EQ(gm.DeathCount, 0);
  EXPECT_EQ(PlayerPrefs::GetInt("JUMPCOUNT"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("DEATHCOUNT"), 0);
  // The stage event number is the one counter that survives a reset.
  EXPECT_EQ(PlayerPrefs::GetInt("EVENTSTAGE"), 33);
  EXPECT_EQ(gm.StageEvent, 33);
  EXPECT_FALSE(w.player().isCheck);
  EXPECT_FALSE(w.player().isEnd);
  EXPECT_TRUE(w.controller().jumpReady);
  EXPECT_FALSE(w.fish().activeSelf());
  EXPECT_TRUE(ActiveStages(w).empty());
  // A reset goes through the same 0.9 s loading as a launch; 0.88 s and 0.91 s lie on either side
  // of it.
  w.Run(0.88);
  EXPECT_FALSE(w.fish().activeSelf());
  w.Run(0.03);
  EXPECT_TRUE(w.fish().activeSelf());
  EXPECT_EQ(ActiveStages(w), (std::vector<int>{0, 1}));
  EXPECT_NEAR(Vec3::Distance(w.fish().transform().position(), w.checkPoint(0)), 0, 1e-4);
}

TEST(GameManagerLookUps, NextStageObjectIsTheStageAfterTheCurrentOneOrNone) {
  GameWorld w;
  GameManager& gm = w.gm();
  EXPECT_EQ(gm.CurrentStageObject(), &w.stage(0));
  EXPECT_EQ(gm.NextStageObject(), &w.stage(1));
  // Set directly, without loading, since the look-up depends on the index alone.
  gm.CurrentStage = w.stageCount() - 1;
  EXPECT_EQ(gm.NextStageObject(), nullptr);
}

TEST(GameManagerEnding, EndingTextsShowTheCountsThenTheSceneTextsThenReset) {
  PlayerPrefs::SetInt("STAGE", 10);
  GameWorld w;
  w.Load();
  GameManager& gm = w.gm();
  // Set in memory only: the ending text shows the manager's own counts, not stored ones.
  gm.JumpCount = 57;
  gm.DeathCount = 12;
  // The routine runs up to its first wait within this call, so the counts are on screen before a
  // frame passes.
  w.player().StartRoutine(gm.EndingUI());
  UIText& text = *gm.EndingText;
  EXPECT_TRUE(text.gameObject().activeSelf());
  EXPECT_EQ(text.text, "JUMP COUNT : 57\n\nDEATH COUNT : 12");
  // The counts stay for about five seconds before the scene's own texts take over.
  w.Run(5.05);
  EXPECT_EQ(text.text, "You flung a fish\nthrough every stage");
  EXPECT_EQ(gm.EndingTextList[1], "You flung a fish\nthrough every stage");
  // By about 24 s the remaining texts have been shown, and the ending has hidden the text and gone
  // back to stage 0.
  w.Run(19.0);
  EXPECT_EQ(gm.CurrentStage, 0);
  EXPECT_FALSE(text.gameObject().activeSelf());
}

}  // namespace
