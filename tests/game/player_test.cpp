/*
 * Checks how the fish reacts to landings and trigger volumes by handing made-up contacts straight
 * to its handlers, then running game time and looking at the outcome. A test first writes the
 * starting stage to the prefs, then loads a fresh GameWorld that begins there. A landing on the
 * next stage starts a check, a routine on the player that advances the stage when it completes;
 * the tests tell its phases apart by how long they run. A death replaces the fish, so a reference
 * taken before it still means the old one, while w.fish() and w.player() return the new one.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/time.h"
#include "engine/render/skinned_mesh.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/ui_text.h"
#include "game/fish_text.h"
#include "game/player_bone.h"
#include "game/sound_manager.h"
#include "platform/haptics/haptics.h"
#include "testing/contact_with.h"
#include "tests/game/game_world.h"

using game_test::GameWorld;

namespace {

/// Keeps the fish's main body moving, so that it never rests.
class KeepMoving : public Component {
 public:
  // Sets the velocity again at each physics step, so friction or a contact cannot bring the body
  // to rest between steps.
  void FixedUpdate() override {
    if (auto* body = GetComponent<RigidBody>()) body->SetVelocity(Vec3{0.5f, 0, 0});
  }
};

// Lands the main body (bone -1) or a bone on o.
void Land(GameWorld& w, int bone, GameObject& o) {
  // A bone takes the contact through its own PlayerBone handler, so the tests also cover the way
  // from a bone to the player. The number is the index of the fish's child.
  if (bone < 0)
    w.player().OnCollisionEnter(ContactWith(o));
  else
    w.fish().Child(bone).GetComponent<PlayerBone>()->OnCollisionEnter(ContactWith(o));
}

// Readiness and the check are separate results of one landing: the next stage's own object starts
// a check but holds the jump back, a prop only readies the jump, and a NEXT surface does both.
TEST(PlayerReadiness, LandingOnTheNextStageWaitsForTheAdvanceElsewhereReadiesAtOnce) {
  struct Case {
    const char* name;
    std::function<GameObject&(GameWorld&)> target;
    bool ready;
    bool check;
  };
  const Case cases[] = {
      {"next stage's own object", [](GameWorld& w) -> GameObject& { return w.stage(6); }, false,
       true},
      {"current stage", [](GameWorld& w) -> GameObject& { return w.stage(5); }, true, false},
      {"a prop of the next stage",
       [](GameWorld& w) -> GameObject& { return *w.stage(6).Find("Lip"); }, true, false},
      {"a wall", [](GameWorld& w) -> GameObject& { return *w.stage(5).Find("Lip"); }, true, false},
      {"a NEXT surface", [](GameWorld& w) -> GameObject& { return *w.stage(6).Find("NextPad"); },
       true, true},
  };
  for (const Case& c : cases) {
    for (int bone : {-1, 2}) {
      SCOPED_TRACE(std::string(c.name) + (bone < 0 ? ", main body" : ", bone"));
      // The prefs outlive a GameWorld, so each case clears what the one before saved and sets its
      // stage before loading.
      PlayerPrefs::DeleteAll();
      PlayerPrefs::SetInt("STAGE", 5);
      GameWorld w;
      w.Load();
      // Cleared after loading, so that a true value below can only come from the landing.
      w.controller().jumpReady = false;
      Land(w, bone, c.target(w));
      EXPECT_EQ(w.controller().jumpReady, c.ready);
      EXPECT_EQ(w.player().isCheck, c.check);
      EXPECT_EQ(w.player().RunningRoutineCount() > 0, c.check);
    }
  }
}

// With no next stage, NextStageObject is null, and a landing must not be taken for one on the next
// stage: it readies the jump and starts no check.
TEST(PlayerReadiness, WithNoStageAfterTheCurrentOneEveryObjectCountsAsAnother) {
  const int last = game_test::RegularStageCount() - 1;
  PlayerPrefs::SetInt("STAGE", last - 1);
  GameWorld w;
  w.Load();
  // Loads one stage short of the last and steps forward, so the last stage becomes the current one
  // through a normal advance.
  w.gm().NextStage();
  ASSERT_EQ(w.gm().NextStageObject(), nullptr);
  w.controller().jumpReady = false;
  Land(w, -1, w.stage(last));
  EXPECT_TRUE(w.controller().jumpReady);
  EXPECT_FALSE(w.player().isCheck);
}

TEST(PlayerSuccess, ABounceBackStillAdvancesWhenTheCheckCompletes) {
  PlayerPrefs::SetInt("STAGE", 2);
  GameWorld w;
  w.Load();
  // Lets the fish come to rest first, so the check can complete after its short wait instead of
  // running to its time limit.
  w.Run(1.0);
  w.controller().jumpReady = false;
  Land(w, 1, w.stage(3));
  EXPECT_FALSE(w.controller().jumpReady);
  EXPECT_TRUE(w.player().isCheck);
  // Landing back on the current stage readies the jump but leaves the running check alone, so the
  // stage still advances to 3.
  Land(w, -1, w.stage(2));
  EXPECT_TRUE(w.controller().jumpReady);
  w.Run(0.6);
  EXPECT_EQ(w.gm().CurrentStage, 3);
  EXPECT_FALSE(w.player().isCheck);
  EXPECT_EQ(PlayerPrefs::GetInt("STAGE"), 3);
}

TEST(PlayerSuccess, ACheckThatNeverRestsCompletesAfterAboutThreeSeconds) {
  PlayerPrefs::SetInt("STAGE", 2);
  GameWorld w;
  w.Load();
  w.fish().AddComponent<KeepMoving>();
  w.Frames(2);
  // The pulse count is shared by the whole program, so the test compares with the value before the
  // landing.
  const int haptics = Haptics::PulseCount();
  Land(w, -1, w.stage(3));
  // Brackets the time limit: at 0.5 + 2.9 = 3.4 s the stage is still 2, and 0.2 s later, at 3.6 s,
  // it is 3. The fish is still moving, so only the limit can have ended the check.
  w.Run(0.5 + 2.9);
  EXPECT_EQ(w.gm().CurrentStage, 2);
  w.Run(0.2);
  EXPECT_EQ(w.gm().CurrentStage, 3);
  EXPECT_EQ(Haptics::PulseCount(), haptics + 1);
}

TEST(PlayerSuccess, DeathDuringACheckCancelsIt) {
  PlayerPrefs::SetInt("STAGE", 2);
  GameWorld w;
  w.Load();
  // Kept so that the old player can be compared with the one that replaces it at the death.
  Player& first = w.player();
  Land(w, -1, w.stage(3));
  ASSERT_TRUE(first.isCheck);
  w.Run(0.2);
  first.OnTriggerEnter(ContactWith(*w.gm().DefaultDeathLine));
  EXPECT_FALSE(first.isCheck);
  EXPECT_NE(&w.player(), &first);
  EXPECT_FALSE(w.player().isCheck);
  // Longer than the roughly 3.5 s a check can last, so one that had survived the death would have
  // advanced the stage by now.
  w.Run(4.0);
  EXPECT_EQ(w.gm().CurrentStage, 2);
  EXPECT_EQ(w.gm().DeathCount, 1);
}

// After an advance, a "NEXT" surface elsewhere starts another check that
// advances once more; the pad of the stage just reached, touched again as
// the fish bounces on it, does not (it would clear a stage the fish never
// reached and hide the pad under it).
TEST(PlayerSuccess, ANextContactAfterAnAdvanceStartsAnotherCheckUnlessItIsTheCurrentStagesPad) {
  for (bool ownPad : {false, true}) {
    SCOPED_TRACE(ownPad ? "pad of the current stage" : "goal surface elsewhere");
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("STAGE", 5);
    GameWorld w;
    w.Load();
    // The fish has come down on stage 6 and rests there.
    w.fish().transform().SetPosition(w.checkPoint(6));
    // The fish must be at rest before the landing, or the check would not complete within the 0.7
    // s below.
    w.Run(1.5);
    Land(w, -1, w.stage(6));
    w.Run(0.7);
    ASSERT_EQ(w.gm().CurrentStage, 6);
    // This object belongs to no stage, so its tag alone makes it a goal.
    GameObject& elsewhere = GameObject::Create("Goal");
    elsewhere.tag = "NEXT";
    Land(w, -1, ownPad ? *w.stage(6).Find("NextPad") : elsewhere);
    EXPECT_EQ(w.player().isCheck, !ownPad);
    EXPECT_TRUE(w.controller().jumpReady);
    w.Run(0.7);
    // A check wrongly started by the stage's own pad would show here as stage 7.
    EXPECT_EQ(w.gm().CurrentStage, ownPad ? 6 : 7);
  }
}

TEST(PlayerSuccess, AClearOnANextPadKeepsThePadUnderTheFish) {
  int pads = 0;
  // Starts at 1 because each round begins on the stage before the one under test.
  for (int stage = 1; stage < game_test::RegularStageCount(); ++stage) {
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("STAGE", stage - 1);
    GameWorld w;
    // Looked up before Load, so a stage without a pad is skipped before its world is loaded.
    GameObject* pad = w.stage(stage).Find("NextPad");
    if (!pad) continue;
    SCOPED_TRACE(stage);
    ++pads;
    w.Load();
    // Dropped onto the pad from a little above it.
    w.fish().transform().SetPosition(pad->transform().position() + Vec3{0, 0.8f, 0});
    // No contact is made up here: the fish falls and lands through the physics, and 4 s cover the
    // fall and the check.
    w.Run(4.0);
    EXPECT_EQ(w.gm().CurrentStage, stage);
    EXPECT_TRUE(pad->activeInHierarchy());
    EXPECT_EQ(w.gm().DeathCount, 0);
    EXPECT_LT(Vec3::Distance(w.fish().transform().position(), pad->transform().position()), 2.5f);
  }
  // Guards against passing without testing anything, should the pads be renamed or removed.
  EXPECT_GE(pads, 2);
}

TEST(PlayerEnding, BothEndFlagsStartTheHellEndingNotTheRegularOne) {
  const int last = game_test::RegularStageCount() - 1;
  PlayerPrefs::SetInt("STAGE", last - 1);
  GameWorld w;
  w.Load();
  w.Run(1.0);
  Player& p = w.player();
  p.OnTriggerEnter(ContactWith(*w.stage(last).Find("EndZone")));
  // Set by hand, since the trigger above raised only isEnd; now both flags stand when the check
  // completes.
  p.isHellEnd = true;
  EXPECT_TRUE(p.isEnd);
  Land(w, -1, w.stage(last));
  w.Run(0.7);
  // The hell ending has begun: its flag is used up, but the check is still open and the stage
  // unchanged. The regular ending's text must stay hidden.
  EXPECT_FALSE(p.isHellEnd);
  EXPECT_TRUE(p.isCheck);
  EXPECT_EQ(w.gm().CurrentStage, last - 1);
  EXPECT_FALSE(w.gm().EndingText->gameObject().activeSelf());
  // About 2.3 s after the landing the hell ending has returned the game to stage 0 and saved
  // NOADS.
  w.Run(1.6);
  EXPECT_EQ(w.gm().CurrentStage, 0);
  EXPECT_EQ(PlayerPrefs::GetInt("NOADS"), 1);
}

TEST(PlayerEnding, TheEndZoneIsForgottenAtADeath) {
  const int last = game_test::RegularStageCount() - 1;
  PlayerPrefs::SetInt("STAGE", last - 1);
  GameWorld w;
  w.Load();
  w.player().OnTriggerEnter(ContactWith(*w.stage(last).Find("EndZone")));
  ASSERT_TRUE(w.player().isEnd);
  // The death replaces the fish, so the flag is read from the new player.
  w.player().OnTriggerEnter(ContactWith(*w.gm().DefaultDeathLine));
  EXPECT_FALSE(w.player().isEnd);
}

TEST(PlayerEnding, TheRegularEndingDarkensTheSceneAndEndsWithAReset) {
  const int last = game_test::RegularStageCount() - 1;
  PlayerPrefs::SetInt("STAGE", last - 1);
  GameWorld w;
  w.Load();
  w.Run(1.0);
  Player& p = w.player();
  p.OnTriggerEnter(ContactWith(*w.stage(last).Find("EndZone")));
  Land(w, -1, w.stage(last));
  // The ending is sampled along its course, in time since the landing: at 0.7 s the long camera
  // blend is set, at 1.8 s the fish has its ending material and the text shows, at 6.8 s the
  // objects are black, and at 26.8 s the reset is done.
  w.Run(0.7);
  EXPECT_TRUE(p.isCheck);
  EXPECT_EQ(w.gm().MainCam->defaultBlendTime, 20);
  w.Run(1.1);
  EXPECT_EQ(p.playerSkin->material, p.EndingPlayerMaterial);
  EXPECT_TRUE(w.gm().EndingText->gameObject().activeSelf());
  w.Run(5.0);
  EXPECT_EQ(p.ObjectMaterial->color, Player::kEndingObjectBlack);
  EXPECT_TRUE(w.gm().EndingCam->gameObject().activeSelf());
  w.Run(20.0);
  // The reset must undo each change the ending made, since materials, cameras and the blend time
  // would otherwise carry over into the new game.
  EXPECT_EQ(w.gm().CurrentStage, 0);
  EXPECT_FALSE(p.isEnd);
  EXPECT_EQ(p.ObjectMaterial->color, Player::kObjectGrey);
  EXPECT_EQ(p.playerSkin->material, p.PlayerMaterial);
  EXPECT_FALSE(w.gm().EndingCam->gameObject().activeSelf());
  EXPECT_EQ(w.gm().MainCam->defaultBlendTime, 0.5f);
}

TEST(PlayerTriggers, TongsStopOnlyTheMainBody) {
  GameWorld w;
  w.Load();
  GameObject& tongs = GameObject::Create("Tongs");
  tongs.tag = "TONGS";
  // The bones get a speed too, so that a stop applied to the whole fish would show.
  for (int i = 0; i < 5; ++i) w.controller().boneRigList[i]->SetVelocity(Vec3{3, 4, 0});
  w.player().OnTriggerEnter(ContactWith(tongs));
  EXPECT_EQ(w.fishBody().velocity(), Vec3{});
  EXPECT_EQ(w.controller().boneRigList[1]->velocity(), (Vec3{3, 4, 0}));
}

TEST(PlayerTriggers, ASignSpeaksOnceAndACandyIsEatenOnce) {
  GameWorld w;
  w.Load();
  GameObject& sign = *w.stage(0).Find("Sign");
  const std::string text = sign.GetComponent<FishText>()->fishText;
  w.player().OnTriggerEnter(ContactWith(sign));
  EXPECT_FALSE(sign.activeSelf());
  ASSERT_TRUE(w.gm().FishTextBox->activeSelf());
  std::string shown = text;
  // An @ in a sign's text stands for a line break: "a@b" is shown on two lines.
  std::replace(shown.begin(), shown.end(), '@', '\n');
  EXPECT_EQ(w.gm().FishText->text, shown);
  EXPECT_EQ(w.gm().FishText->fontSize, sign.GetComponent<FishText>()->FontSize);
  // The text box hides itself again within 3.5 s.
  w.Run(3.5);
  EXPECT_FALSE(w.gm().FishTextBox->activeSelf());
  // Neither a respawn nor showing the stage again brings the sign back.
  w.gm().PlayerDeath();
  w.stage(0).SetActive(false);
  w.stage(0).SetActive(true);
  EXPECT_FALSE(sign.activeSelf());

  GameObject& candy = *w.stage(1).Find("Candy0");
  const int pulses = Haptics::PulseCount();
  w.player().OnTriggerEnter(ContactWith(candy));
  EXPECT_EQ(Haptics::PulseCount(), pulses + 1);
  // An eaten candy is destroyed, where a sign is only switched off.
  EXPECT_FALSE(candy.IsAlive());
}

TEST(PlayerTriggers, TheHookDragsTheFishToTheBaitThenKillsIt) {
  GameWorld w;
  w.Load();
  w.Run(1.0);
  GameObject& bait = GameObject::Create("Bait");
  bait.tag = "FISHING";
  bait.transform().SetLocalPosition(w.fish().transform().position() + Vec3{3, 0.5f, 0});
  // Kept to tell by address whether the fish was replaced.
  GameObject* first = &w.fish();
  w.player().OnTriggerEnter(ContactWith(bait));
  w.Run(0.5);
  EXPECT_EQ(&w.fish(), first);
  // The hook pulls the fish to a point 0.5 left of and 0.5 below the bait. With the bait at +3,
  // +0.5 from the start, that is 2.5 to the right at the starting height.
  EXPECT_NEAR(Vec3::Distance(first->transform().position(),
                             bait.transform().position() - Vec3{0.5f, 0.5f, 0}),
              0, 0.3f);
  // At 1.3 s after the catch the fish has died and been replaced.
  w.Run(0.8);
  EXPECT_NE(&w.fish(), first);
  EXPECT_EQ(w.gm().DeathCount, 1);
}

}  // namespace

namespace {

// Entering a volume of each tag the fish compares, and of one it must not
// take for "SLOW" (tags are case-sensitive).
TEST(PlayerTriggers, EachTagHasItsOwnEffectOnEntry) {
  struct Case {
    const char* tag;
    float timeScale;
    bool isEnd;
    bool isHellEnd;
    int deaths;
  };
  // Each row gives the state expected straight after entry, without a frame run in between.
  const Case cases[] = {
      {"SLOW", 0.5f, false, false, 0},  {"slow", 1.0f, false, false, 0},
      {"END", 1.0f, true, false, 0},    {"HELLEND", 1.0f, false, true, 0},
      {"DEATH", 1.0f, false, false, 1}, {"Untagged", 1.0f, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    PlayerPrefs::DeleteAll();
    GameWorld w;
    w.Load();
    Player& p = w.player();
    GameObject& zone = GameObject::Create("Zone");
    zone.tag = c.tag;
    p.OnTriggerEnter(ContactWith(zone));
    EXPECT_EQ(Time::TimeScale(), c.timeScale);
    // In the DEATH row p is still the player that touched the zone, not its replacement.
    EXPECT_EQ(p.isEnd, c.isEnd);
    EXPECT_EQ(p.isHellEnd, c.isHellEnd);
    EXPECT_EQ(w.gm().DeathCount, c.deaths);
    // The time scale is global and would carry the 0.5 of the SLOW row into the next case.
    Time::SetTimeScale(1);
  }
}

TEST(PlayerTriggers, LeavingASlowZoneZoomsOutLeavingAnotherVolumeDoesNot) {
  GameWorld w;
  w.Load();
  GameObject& slow = GameObject::Create("Slow");
  slow.tag = "SLOW";
  GameObject& other = GameObject::Create("Other");
  other.tag = "CANDY";
  w.player().OnTriggerEnter(ContactWith(slow));
  ASSERT_EQ(Time::TimeScale(), 0.5f);
  // The fish is still inside the slow zone here, so leaving something else must not restore normal
  // speed.
  w.player().OnTriggerExit(ContactWith(other));
  EXPECT_EQ(Time::TimeScale(), 0.5f);
  w.player().OnTriggerExit(ContactWith(slow));
  EXPECT_EQ(Time::TimeScale(), 1.0f);
}

// Candies raise the effect pitch; a landing that starts a check (main body
// or bone) puts it back to 1, one that does not leaves it.
TEST(PlayerTriggers, CandiesRaiseThePitchUntilALandingStartsACheck) {
  struct Case {
    const char* name;
    int bone;
    int stage;
    float pitchAfter;
  };
  const Case cases[] = {
      {"main body on the next stage", -1, 3, 1.0f},
      {"bone on the next stage", 1, 3, 1.0f},
      {"main body on the current stage", -1, 2, 1.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("STAGE", 2);
    GameWorld w;
    w.Load();
    AudioSource& effect = *w.gm().soundManager->EffectAudio;
    for (int i = 0; i < 2; ++i) {
      GameObject& candy = GameObject::Create("Candy");
      candy.tag = "CANDY";
      w.player().OnTriggerEnter(ContactWith(candy));
    }
    // Two candies raise the pitch from 1 to 1.2, which gives the landing something to reset.
    ASSERT_NEAR(effect.pitch, 1.2f, 1e-5);
    Land(w, c.bone, w.stage(c.stage));
    EXPECT_NEAR(effect.pitch, c.pitchAfter, 1e-5);
  }
}

}  // namespace

namespace {

// While a check runs, a "NEXT" contact of the main body starts one more;
// one of a bone does not. Either way the stage advances once.
TEST(PlayerSuccess, ANextContactDuringACheckAddsAnotherOnlyForTheMainBody) {
  struct Case {
    const char* name;
    int bone;
    int checks;
  };
  // The count includes the check already running: a second one for the main body makes 2, a bone
  // leaves it at 1.
  const Case cases[] = {{"main body", -1, 2}, {"bone", 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("STAGE", 5);
    GameWorld w;
    w.Load();
    Land(w, -1, w.stage(6));
    ASSERT_EQ(w.player().RunningRoutineCount(), 1);
    Land(w, c.bone, *w.stage(6).Find("NextPad"));
    EXPECT_EQ(w.player().RunningRoutineCount(), c.checks);
    // Long enough for both checks to end even at their time limit. If each advanced the stage on
    // its own, it would be 7 instead of 6.
    w.Run(4.0);
    EXPECT_EQ(w.gm().CurrentStage, 6);
    EXPECT_FALSE(w.player().isCheck);
  }
}

}  // namespace
