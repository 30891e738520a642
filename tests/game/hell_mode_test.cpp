// The hell entrance beside regular stage 0, the run through the hell stages
// and the hell ending, on the real game scene.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/text_mesh.h"
#include "game/decel.h"
#include "sdk/core/solvany_settings.h"
#include "testing/contact_with.h"
#include "tests/game/game_world.h"

using game_test::GameWorld;

namespace {

GameObject& HellStage(const GameWorld& w, int i) {
  return w.gm().HellStageParents->Child(i);
}

std::vector<int> ActiveHellStages(const GameWorld& w) {
  std::vector<int> out;
  for (int i = 0; i < w.gm().HellStageParents->ChildCount(); ++i)
    if (HellStage(w, i).activeSelf()) out.push_back(i);
  return out;
}

Decel& Entrance(const GameWorld& w) {
  return *w.stage(0).Find("HellEntrance")->GetComponent<Decel>();
}

float WelcomeAlpha(const GameWorld& w) {
  return w.gm().WelcomeHellText->color.a;
}

Vec3 HellCheckPoint(const GameWorld& w, int i) {
  return HellStage(w, i).GetComponent<StageManager>()->CheckPoint;
}

TEST(HellEntrance, TheSceneAuthorsItBesideStageZeroWithHellStageZeroActive) {
  GameWorld w;
  w.Load();
  EXPECT_TRUE(Entrance(w).isActiveWelcomeText);
  EXPECT_EQ(WelcomeAlpha(w), 0);
  EXPECT_EQ(ActiveHellStages(w), (std::vector<int>{0}));
  EXPECT_GE(w.gm().HellStageParents->ChildCount(), 8);
  EXPECT_FALSE(w.gm().HellDeathLine->activeSelf());
}

// Entering at regular stage 0: the welcome text fades in over about 2 s after
// 1 s, and 1 s later the hell stages are the running set.
TEST(HellEntrance, FadesTheWelcomeInThenSwapsInTheHellStagesAtStageZero) {
  GameWorld w;
  w.Load();
  GameManager& gm = w.gm();
  const Vec3 fishAt = w.fish().transform().position();
  Entrance(w).OnTriggerEnter(ContactWith(w.fish()));
  w.Run(0.95);
  EXPECT_EQ(WelcomeAlpha(w), 0);
  w.Run(1.0);
  EXPECT_GT(WelcomeAlpha(w), 0.3f);
  EXPECT_LT(WelcomeAlpha(w), 0.7f);
  EXPECT_FALSE(gm.isHell);
  w.Run(1.2);
  EXPECT_GE(WelcomeAlpha(w), 1);
  EXPECT_FALSE(gm.isHell);
  EXPECT_EQ(PlayerPrefs::GetInt("ENTERHELL"), 0);
  w.Run(1.0);
  ASSERT_TRUE(gm.isHell);
  EXPECT_EQ(PlayerPrefs::GetInt("ENTERHELL"), 1);
  EXPECT_EQ(gm.CurrentStage, 0);
  EXPECT_EQ(ActiveHellStages(w), (std::vector<int>{0, 1}));
  EXPECT_EQ(gm.StageList.size(), static_cast<std::size_t>(gm.HellStageParents->ChildCount()));
  EXPECT_EQ(gm.currentCheckPoint, HellCheckPoint(w, 0));
  EXPECT_EQ(gm.nextCheckPoint, HellCheckPoint(w, 1));
  EXPECT_TRUE(w.stage(0).activeSelf());  // the regular stages that were active stay
  EXPECT_TRUE(w.stage(1).activeSelf());
  EXPECT_FALSE(gm.DefaultDeathLine->activeSelf());
  EXPECT_TRUE(gm.HellDeathLine->activeSelf());
  // The fish is not moved (it has only settled where it lay).
  EXPECT_LT(Vec3::Distance(w.fish().transform().position(), fishAt), 1.0f);
  EXPECT_GE(WelcomeAlpha(w), 1);  // stays shown

  // A death in hell respawns at the hell checkpoint.
  gm.PlayerDeath();
  EXPECT_LT(Vec3::Distance(gm.Fish->transform().position(), HellCheckPoint(w, 0)), 1e-4f);
}

TEST(HellEntrance, WorksOncePerRunAndOnlyForTheMainBody) {
  GameWorld w;
  w.Load();
  GameManager& gm = w.gm();
  GameObject& bone = w.fish().Child(0);
  Entrance(w).OnTriggerEnter(ContactWith(bone));
  w.Run(1.5);
  EXPECT_EQ(WelcomeAlpha(w), 0);
  Entrance(w).OnTriggerEnter(ContactWith(w.fish()));
  w.Run(4.5);
  ASSERT_TRUE(gm.isHell);
  gm.NextStage();  // on to hell stage 1
  ASSERT_EQ(gm.CurrentStage, 1);
  const int routines = gm.RunningRoutineCount();
  Entrance(w).OnTriggerEnter(ContactWith(w.fish()));
  EXPECT_EQ(gm.RunningRoutineCount(), routines);
  w.Run(5.0);
  EXPECT_EQ(gm.CurrentStage, 1);
  EXPECT_EQ(ActiveHellStages(w), (std::vector<int>{1, 2}));
}

// The hell ending, 1.5 s after the fish has settled in the HELLEND zone.
TEST(HellEnding, HidesTheBannerMarksNoAdsAndRestartsAtRegularStageZero) {
  PlayerPrefs::SetInt("EVENTSTAGE", 17);
  Brindlo::SolvanySettings::SetLogLevel(Brindlo::LogLevel::Info);
  GameWorld w;
  w.Load();
  GameManager& gm = w.gm();
  gm.HellStageLoad();
  const int last = gm.HellStageParents->ChildCount() - 1;
  for (int i = 0; i < last; ++i) gm.NextStage();
  ASSERT_EQ(gm.CurrentStage, last);
  gm.JumpCount = 40;
  gm.DeathCount = 9;
  w.log.Clear();
  w.player().OnTriggerEnter(ContactWith(*HellStage(w, last).Find("HellEndZone")));
  ASSERT_TRUE(w.player().isHellEnd);
  w.player().ActiveSuccess();
  // The check waits 0.5 s for the resting fish, the ending 1.5 s more.
  w.Run(1.9);
  EXPECT_EQ(PlayerPrefs::GetInt("NOADS"), 0);
  w.Run(0.2);
  EXPECT_EQ(PlayerPrefs::GetInt("NOADS"), 1);
  EXPECT_TRUE(w.log.HasSubstring("HideBanner is called"));
  EXPECT_FALSE(gm.isHell);
  EXPECT_TRUE(gm.DefaultDeathLine->activeSelf());
  EXPECT_TRUE(gm.HellDeathLine->activeSelf());
  EXPECT_EQ(gm.CurrentStage, 0);
  EXPECT_EQ(gm.JumpCount, 0);
  EXPECT_EQ(gm.DeathCount, 0);
  EXPECT_EQ(PlayerPrefs::GetInt("EVENTSTAGE"), 17);
  // Hell stage 0 keeps its state: hidden since it was passed.
  EXPECT_EQ(ActiveHellStages(w), std::vector<int>{});
  w.Load();
  EXPECT_TRUE(w.stage(0).activeSelf());
  EXPECT_TRUE(w.stage(1).activeSelf());
  EXPECT_EQ(gm.currentCheckPoint, w.checkPoint(0));
}

}  // namespace
