/*
 * Builds a button object over a video list written by the test and checks which entries survive
 * loading, which one is picked and what a tap opens. The button filters and sorts the list as soon
 * as it is created, then picks an entry by weight whenever it is activated or the app regains
 * focus. An empty result removes the button. The tests read the outcome from the button's list and
 * index, the video player and the log.
 */
#include "sdk/extras/cp_button.h"

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/app_focus.h"
#include "engine/resources/asset_cache.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_rect.h"
#include "engine/video/video_player.h"
#include "platform/android/android_device.h"
#include "tests/sdk/extras/extras_fixture.h"

using namespace Brindlo;

namespace {

constexpr const char* kSelf = "market://details?id=com.brindlo.fishfling";

// A null clip leaves the videoClip key out altogether, which differs from naming a clip that does
// not exist.
nlohmann::json Entry(const std::string& name, const std::string& url, const char* clip = "Clip",
                     float weight = 1) {
  nlohmann::json e = {{"name", name}, {"androidUrl", url}, {"weight", weight}};
  if (clip) e["videoClip"] = clip;
  return e;
}

// The app is com.brindlo.fishfling; the resources hold the clips "Clip" and
// "Other" and the VideoList the test writes.
class CPButtonTest : public ExtrasFixture {
 protected:
  void SetUp() override {
    ExtrasFixture::SetUp();
    AssetCache::UnloadUnusedAssets();
    AndroidDevice::Current().Use(DeviceProfile{});
    // A fixed seed makes the random picks repeat from run to run.
    CPButton::SetRandomSeed(7);
    resources->Write("VideoClips/Clip.json", R"({"type": "VideoClip", "name": "Clip"})");
    resources->Write("VideoClips/Other.json",
                     R"({"type": "VideoClip", "name": "Other", "motif": "stars"})");
  }
  void WriteList(const nlohmann::json& entries) {
    resources->Write("VideoList/VideoList.json",
                     nlohmann::json{{"type", "CPVideoList"}, {"list", entries}}.dump());
  }
  /// A button object as the game scene has it: rectangle, button, player, CPButton.
  CPButton* MakeButton() {
    // CPButton is added last, because it starts working on creation and its rectangle, button and
    // player should be there by then.
    GameObject& o = GameObject::Create("CPButton");
    o.AddComponent<UIRect>();
    o.AddComponent<UIButton>();
    player = &o.AddComponent<VideoPlayer>();
    object = &o;
    return &o.AddComponent<CPButton>();
  }
  // Switching the object off and on makes the button pick again, which lets a test draw many picks
  // from one button.
  void Reactivate() {
    object->SetActive(false);
    object->SetActive(true);
  }

  // Both point at the object from the latest MakeButton call.
  GameObject* object = nullptr;
  VideoPlayer* player = nullptr;
};

TEST_F(CPButtonTest, EntriesAreKeptOrDroppedByTheirLinkAndVideo) {
  struct Case {
    nlohmann::json entry;
    bool kept;
    const char* warning;
  };
  const std::string targeting = " because it is targeting this game";
  const std::string incomplete = " because it does not contain store url or video";
  // The link must equal the game's own link to be dropped as targeting it. The same link with
  // "&referrer=cp" added is kept, and so is a web link without an id. A missing clip and an
  // unknown clip name give the same warning.
  const Case cases[] = {
      {Entry("Self", kSelf), false, "Removing Self because it is targeting this game"},
      {Entry("SelfWithReferrer", std::string(kSelf) + "&referrer=cp"), true, nullptr},
      {Entry("NoId", "https://example.com/fishfling"), true, nullptr},
      {Entry("NoUrl", ""), false, "Removing NoUrl because it does not contain store url or video"},
      {Entry("NoVideo", "market://details?id=com.x", nullptr), false,
       "Removing NoVideo because it does not contain store url or video"},
      {Entry("UnknownVideo", "market://details?id=com.x", "Missing"), false,
       "Removing UnknownVideo because it does not contain store url or video"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry.dump());
    log.Clear();
    // Every case writes its list to the same path, so the earlier asset is unloaded to have the
    // new file read.
    AssetCache::UnloadUnusedAssets();
    // Keeper is always valid, so the list never becomes empty and the button stays alive for
    // inspection. The count is then 2 when the tested entry is kept and 1 when it is dropped.
    WriteList({c.entry, Entry("Keeper", "market://details?id=com.brindlo.keeper")});
    CPButton* button = MakeButton();
    ASSERT_TRUE(button->_videoList);
    EXPECT_EQ(button->_videoList->count(), c.kept ? 2 : 1);
    if (c.warning)
      EXPECT_TRUE(log.Has(std::string("[SOLVANY][WARN] ") + c.warning));
    else
      EXPECT_EQ(log.Count("Removing"), 0);
    // The old button is destroyed and a frame run before the next case unloads the assets and
    // makes another.
    Destroy(*object);
    Run(kFrame);
  }
}

TEST_F(CPButtonTest, WithThisGameRemovedTheOtherEntryIsAlwaysPlayedAndLinked) {
  WriteList(
      {Entry("Fishfling", kSelf), Entry("Reef", "market://details?id=com.brindlo.reef", "Other")});
  CPButton* button = MakeButton();
  EXPECT_TRUE(log.Has("[SOLVANY][WARN] Removing Fishfling because it is targeting this game"));
  // One entry is left, so every pick must give index 0; repeating it shows that the removed entry
  // never comes back.
  for (int i = 0; i < 20; ++i) {
    Reactivate();
    ASSERT_TRUE(player->isPlaying());
    EXPECT_EQ(player->clip->name, "Other");
    EXPECT_EQ(button->_mediaIndex, 0);
  }
  object->GetComponent<UIButton>()->Click();
  EXPECT_TRUE(log.Has("links: would open market://details?id=com.brindlo.reef"));
}

TEST_F(CPButtonTest, NothingLeftRemovesTheButtonWithTheErrorLine) {
  // A list that is empty from the start and one emptied by the filter must end the same way.
  const nlohmann::json lists[] = {nlohmann::json::array(), {Entry("Self", kSelf)}};
  for (const nlohmann::json& list : lists) {
    SCOPED_TRACE(list.dump());
    log.Clear();
    AssetCache::UnloadUnusedAssets();
    WriteList(list);
    // A Handle tests false once its component is gone, which a plain pointer could not show.
    Handle<CPButton> button = MakeButton();
    EXPECT_TRUE(log.Has("[SOLVANY][ERROR] No CP video and url found!"));
    EXPECT_FALSE(button);
    EXPECT_FALSE(player->isPlaying());
    Run(kFrame);
  }
}

TEST_F(CPButtonTest, WithoutTheListAssetTheListIsEmpty) {
  // SetUp writes the clips but no VideoList, so the missing asset is handled like an empty list.
  Handle<CPButton> button = MakeButton();
  EXPECT_TRUE(log.Has("[SOLVANY][ERROR] No CP video and url found!"));
  EXPECT_FALSE(button);
}

TEST_F(CPButtonTest, PicksFollowTheWeightsAndEntriesAreSortedHeaviestFirst) {
  // Written out of order, so the heaviest-first check has something to sort: the result is Heavy,
  // Light, Never. With weights 3, 1 and 0 out of 4, the expected shares are 0.75, 0.25 and none.
  WriteList({Entry("Light", "market://details?id=com.light", "Clip", 1),
             Entry("Heavy", "market://details?id=com.heavy", "Other", 3),
             Entry("Never", "market://details?id=com.never", "Clip", 0)});
  CPButton* button = MakeButton();
  ASSERT_EQ(button->_videoList->count(), 3);
  EXPECT_EQ((*button->_videoList)[0].name, "Heavy");
  EXPECT_EQ((*button->_videoList)[2].name, "Never");
  std::map<int, int> picks;
  for (int i = 0; i < 4000; ++i) {
    Reactivate();
    picks[button->_mediaIndex]++;
  }
  // Over 4000 picks the standard error is about 0.007, so a margin of 0.03 leaves ample room for
  // chance.
  EXPECT_NEAR(picks[0] / 4000.0, 0.75, 0.03);
  EXPECT_NEAR(picks[1] / 4000.0, 0.25, 0.03);
  EXPECT_EQ(picks[2], 0);
}

TEST_F(CPButtonTest, FocusLossStopsAndFocusRegainedPicksAnewAndTheTapFollows) {
  WriteList({Entry("A", "market://details?id=com.a", "Clip"),
             Entry("B", "market://details?id=com.b", "Other")});
  CPButton* button = MakeButton();
  ASSERT_TRUE(player->isPlaying());
  std::map<std::string, int> shown;
  for (int i = 0; i < 40; ++i) {
    AppFocus::Set(false);
    EXPECT_FALSE(player->isPlaying());
    // The play count is taken while playback is stopped, so the check below proves that regaining
    // focus starts exactly one new play.
    const int plays = player->playCount();
    AppFocus::Set(true);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->playCount(), plays + 1);
    // The index is read again on each round, as regaining focus may have changed it. The clip
    // shown and the link opened must both belong to this entry.
    const VideoAndUrl& entry = (*button->_videoList)[button->_mediaIndex];
    EXPECT_EQ(player->clip, entry.videoClip);
    log.Clear();
    object->GetComponent<UIButton>()->Click();
    EXPECT_TRUE(log.Has("links: would open " + entry.androidUrl));
    shown[entry.name]++;
  }
  // Each regain is a new pick: both entries come up.
  EXPECT_GT(shown["A"], 0);
  // With equal weights, missing one entry in 40 picks is practically impossible.
  EXPECT_GT(shown["B"], 0);
}

TEST_F(CPButtonTest, AnInactiveButtonIgnoresTheFocus) {
  WriteList({Entry("A", "market://details?id=com.a")});
  MakeButton();
  // Switched off before the focus changes, so the regained focus must not start the player behind
  // a hidden button.
  object->SetActive(false);
  AppFocus::Set(false);
  AppFocus::Set(true);
  EXPECT_FALSE(player->isPlaying());
}

}  // namespace
